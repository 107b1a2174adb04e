// The frontends behind pc::Host: the SDL window (default), the terminal, the page and the
// headless runner. What they share is here and in paced_host.h: the key script, the recording,
// the console text, the wall-clock pacing and the key-hold rule; each frontend's own file holds
// only what differs (how it waits for input, shows a frame and takes its events).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frontend/script.h"
#include "frontend/wav.h"
#include "pc/host.h"

namespace frontend {

struct Settings {
    bool headless = false;
    bool terminal = false;           // ORLEK_FRONTEND=terminal
    std::optional<Script> script;    // ORLEK_SCRIPT
    std::string shots = ".";         // ORLEK_SHOTS
    std::string audio_file;          // ORLEK_AUDIO
    int clock_seconds = -1;          // ORLEK_CLOCK, -1 for the local clock
    std::string program = "orlek2";  // the name its messages go under
    bool wheel_scrolls = false;      // the window's mouse wheel taps the arrow keys
    // What it shows, as its messages name it.
    std::string shows = "the magazine";
};

// Reads the ORLEK_* variables; on a refused value returns nothing with a one-line reason.
std::optional<Settings> ReadSettings(std::string& error);

class FrontendHost : public pc::Host {
public:
    // Takes the script and the recording from the settings.
    explicit FrontendHost(Settings& settings);
    // Ends the frontend: window closed, audio device and recording closed. This closes the
    // recording; a frontend that closes more calls it as well.
    virtual void Close();
    // The window's title (UTF-8); the headless runner has none.
    virtual void SetTitle(const std::string& /*utf8*/) {}
    // The terminal shows a text screen as characters, not as pixels: a graphics mode is no
    // better a picture of text there.
    virtual bool ShowsCharacters() const { return false; }
    // Every frontend was started from a terminal: console text goes to stdout.
    void ConsoleText(std::string_view utf8, bool flush) override;
    // Into the recording, when there is one.
    void AudioOut(const std::int16_t* stereo, std::size_t frames) override;
    bool AudioOutputAvailable() override { return Recording(); }
    bool HearsAudio() override { return Recording(); }

protected:
    bool Recording() const { return !audio_file_.empty(); }
    // The program's name, for its messages ("orlek2: ...").
    const std::string& Program() const { return program_; }

    ScriptPlayer player_;

private:
    std::string program_, audio_file_;
    WavRecorder wav_;
};

std::unique_ptr<FrontendHost> MakeHeadlessHost(Settings settings);
// In the orlek_window library.
std::unique_ptr<FrontendHost> MakeWindowHost(Settings settings);
// The terminal frontend needs no SDL: it is in orlek_frontend.
std::unique_ptr<FrontendHost> MakeTerminalHost(Settings settings);
// In the browser build (emscripten).
std::unique_ptr<FrontendHost> MakeWebHost(Settings settings);

}  // namespace frontend

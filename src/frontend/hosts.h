// The frontends behind pc::Host: the SDL window (default), the terminal and the headless runner.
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
    bool terminal = false;         // ORLEK_FRONTEND=terminal
    std::optional<Script> script;  // ORLEK_SCRIPT
    std::string shots = ".";       // ORLEK_SHOTS
    std::string audio_file;        // ORLEK_AUDIO
    int clock_seconds = -1;        // ORLEK_CLOCK, -1 for the local clock
    bool wheel_scrolls = false;    // the window's mouse wheel taps the arrow keys (orlek-view)
};

// Reads the ORLEK_* variables; on a refused value returns nothing with a one-line reason.
std::optional<Settings> ReadSettings(std::string& error);

class FrontendHost : public pc::Host {
public:
    // Ends the frontend: window closed, audio device and recording closed.
    virtual void Close() = 0;
    // The window's title (UTF-8); the headless runner has none.
    virtual void SetTitle(const std::string& /*utf8*/) {}
    // Every frontend was started from a terminal: console text goes to stdout.
    void ConsoleText(std::string_view utf8, bool flush) override;

protected:
    // The start of the frame after now_us.
    static std::int64_t NextFrameUs(std::int64_t now_us);
    // For a host whose keys arrive in wall-clock time: while a key is down, the next frame, so
    // that a long step (a notice's two-second delay) is cut where the key's release can reach
    // the machine before the typematic repeat types it on; otherwise the largest time.
    static std::int64_t NextFrameWhileAKeyIsDown(std::int64_t now_us);
};

std::unique_ptr<FrontendHost> MakeHeadlessHost(Settings settings);
// In the orlek_window library.
std::unique_ptr<FrontendHost> MakeWindowHost(Settings settings);
// The terminal frontend needs no SDL: it is in orlek_frontend.
std::unique_ptr<FrontendHost> MakeTerminalHost(Settings settings);
// In the browser build (emscripten).
std::unique_ptr<FrontendHost> MakeWebHost(Settings settings);

}  // namespace frontend

// What the machine needs from whatever shows it: the window, the terminal, the page or the
// headless runner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace pc {

class Host {
public:
    virtual ~Host() = default;
    // Machine time has reached now_us. The window lets the wall clock catch up and takes its
    // input here; the headless runner plays the script events that are due.
    virtual void Sync(std::int64_t now_us) = 0;
    // The earliest machine time at which the host has something to do (a script event), so
    // that a long wait is split there.
    virtual std::int64_t NextEventUs() const { return std::numeric_limits<std::int64_t>::max(); }
    // The program waits for a key and nothing else can happen before until_us: the host may
    // wait for input in one step. Returns the machine time to run on to: until_us, or earlier
    // when input arrived (the window) or the host must show a frame.
    virtual std::int64_t Idle(std::int64_t /*now_us*/, std::int64_t until_us) { return until_us; }
    // The first palette or video-mode operation: from now on the program owns a display.
    virtual void DisplayStarted() {}
    // Whether an audio output can be opened (the sound card's detection asks this).
    virtual bool AudioOutputAvailable() { return false; }
    // Whether anything takes the audio now (a device someone hears, a recording). When not,
    // the machine does not mix its music and tones at all; silence is still handed over.
    virtual bool HearsAudio() { return true; }
    // 44100 Hz interleaved stereo samples, in machine time order.
    virtual void AudioOut(const std::int16_t* /*stereo*/, std::size_t /*frames*/) {}
    // Text for the terminal the program was started from (UTF-8 with colour sequences); a
    // flush marks the end of a line or of the run.
    virtual void ConsoleText(std::string_view /*utf8*/, bool /*flush*/) {}
};

// The host the machine reports to; a machine without one runs in pure machine time and
// prints nothing.
void SetHost(Host* host);
Host* CurrentHost();

// The first palette or mode operation opens the display: the terminal stops echoing the
// console and the host opens its window.
void OpenDisplay();

}  // namespace pc

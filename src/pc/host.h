// What the machine needs from whatever shows it: the SDL window or the headless runner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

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
    // The first palette or video-mode operation: from now on the program owns a display.
    virtual void DisplayStarted() {}
    // 44100 Hz interleaved stereo samples, in machine time order.
    virtual void AudioOut(const std::int16_t* /*stereo*/, std::size_t /*frames*/) {}
};

// The host the machine reports to; a machine without one runs in pure machine time.
void SetHost(Host* host);
Host* CurrentHost();

// Puts every device back into its power-on state (tests call this between cases).
void ResetMachine();

}  // namespace pc

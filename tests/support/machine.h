// Shared helpers for the tests of the emulated PC, the screen toolkit and the frontends: a
// full reset, a recording host that can also press keys at given machine times, a temporary
// working directory, and beam-timing arithmetic.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "magazine.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/process.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/graphics.h"
#include "screen/palette.h"
#include "support/temp_dir.h"

namespace testing_support {

// The machine and the toolkit state above it, as at power-on.
// The exit code a call ends the run with, or -1 if it returns.
template <typename F>
int ExitCodeOf(F f) {
    try {
        f();
    } catch (const pc::process::ExitRequest& e) {
        return e.code;
    }
    return -1;
}

inline void ResetAll() {
    pc::SetHost(nullptr);
    ResetMagazine();
}

// The fixture of every test that runs the machine: the machine and the magazine fresh from
// ResetMagazine before the case, and put back after it, with no host.
class MachineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
};

// A host that records what the machine hands it and plays key events at their machine time.
class FakeHost : public pc::Host {
public:
    struct KeyEvent {
        std::int64_t at_us;
        std::uint8_t scan_code;
        bool down;
    };

    FakeHost() { pc::SetHost(this); }
    ~FakeHost() override { pc::SetHost(nullptr); }

    void PressAt(std::int64_t at_us, std::uint8_t scan) { Add({at_us, scan, true}); }
    void ReleaseAt(std::int64_t at_us, std::uint8_t scan) { Add({at_us, scan, false}); }

    void Sync(std::int64_t now_us) override {
        ++syncs;
        while (next_ < events_.size() && events_[next_].at_us <= now_us) {
            const KeyEvent& e = events_[next_++];
            if (e.down)
                pc::keyboard::Press(e.scan_code);
            else
                pc::keyboard::Release(e.scan_code);
        }
        if (on_sync) on_sync(now_us);
    }
    std::int64_t NextEventUs() const override {
        return next_ < events_.size() ? events_[next_].at_us : Host::NextEventUs();
    }
    void DisplayStarted() override { ++display_starts; }
    void AudioOut(const std::int16_t* stereo, std::size_t frames) override {
        audio.insert(audio.end(), stereo, stereo + 2 * frames);
    }
    bool AudioOutputAvailable() override { return audio_output; }
    std::int64_t Idle(std::int64_t now_us, std::int64_t until_us) override {
        ++idles;
        return Host::Idle(now_us, until_us);
    }
    void ConsoleText(std::string_view utf8, bool) override { console += utf8; }

    std::function<void(std::int64_t)> on_sync;
    std::vector<std::int16_t> audio;  // interleaved stereo
    bool audio_output = false;
    std::string console;  // what the terminal was handed
    int idles = 0;
    int display_starts = 0;
    int syncs = 0;

private:
    void Add(KeyEvent e) {
        auto at = std::upper_bound(
            events_.begin() + std::ptrdiff_t(next_), events_.end(), e,
            [](const KeyEvent& a, const KeyEvent& b) { return a.at_us < b.at_us; });
        events_.insert(at, e);
    }
    std::vector<KeyEvent> events_;
    std::size_t next_ = 0;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { unsetenv(name_); }

private:
    const char* name_;
};

// A machine time inside frame n (as the renderer counts frames) of the current mode.
inline std::int64_t TimeInFrame(std::int64_t n) {
    const pc::vga::Timing& tm = pc::vga::CurrentTiming();
    return std::int64_t(tm.retrace_first_line * tm.line_us + double(n - 1) * tm.FrameUs()) + 100;
}

inline bool InRetrace(std::int64_t t_us) {
    return pc::vga::InputStatus(t_us) & pc::vga::status_vertical_retrace;
}

}  // namespace testing_support

// A line on stderr that tells a person at a terminal how far the work on a large file has
// come, rewritten in place and wiped when done.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "frontend/exit_signals.h"

namespace viewer {

// Whether a progress line shows. A crash cannot unwind to the line's destructor: its handler
// wipes the line (async-signal-safe), so that what the shell writes next starts clean.
inline std::atomic<bool> progress_shown{false};
inline void WipeProgressLine() {
    if (!progress_shown.exchange(false)) return;
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, "\r\033[K", 4);
}

// Inputs larger than this show their progress.
inline constexpr std::size_t progress_bytes = 1u << 20;

class ProgressLine {
public:
    // `on`: the input is large enough to be worth it; stderr must be a terminal too.
    ProgressLine(std::string name, const char* doing, std::uint64_t total, bool on)
        : name_(std::move(name)), doing_(doing), total_(total ? total : 1) {
        on_ = on && isatty(STDERR_FILENO);
    }
    void At(std::uint64_t done) {
        if (!on_) return;
        int percent = int(done * 100 / total_);
        if (percent == shown_) return;
        if (shown_ < 0) {
            frontend::exit_signals::AddCrashCleanup(WipeProgressLine);
            progress_shown = true;
        }
        shown_ = percent;
        std::fprintf(stderr, "\rorlek-view: %s: %s %3d%%", name_.c_str(), doing_, percent);
    }
    // Wiped on every way out: done, failed (before the failure is told) or stopped by a signal.
    ~ProgressLine() {
        if (!on_ || shown_ < 0) return;
        WipeProgressLine();
        frontend::exit_signals::RemoveCrashCleanup(WipeProgressLine);
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

private:
    std::string name_;
    const char* doing_;
    std::uint64_t total_;
    bool on_ = false;
    int shown_ = -1;
};

}  // namespace viewer

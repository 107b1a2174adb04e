// A line on stderr that tells a person at a terminal how far the work on a large file has
// come, rewritten in place and wiped when done.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace viewer {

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
        shown_ = percent;
        std::fprintf(stderr, "\rorlek-view: %s: %s %3d%%", name_.c_str(), doing_, percent);
    }
    ~ProgressLine() {
        if (on_ && shown_ >= 0) std::fprintf(stderr, "\r\033[K");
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

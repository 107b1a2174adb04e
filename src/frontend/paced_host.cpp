#include "frontend/paced_host.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "pc/keyboard.h"
#include "pc/timer.h"
#include "pc/vga.h"

namespace frontend {
namespace {

constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

// While a key is down, the next frame, so that a long step (a notice's two-second delay) is cut
// where the key's release can reach the machine before the typematic repeat types it on.
std::int64_t NextFrameWhileAKeyIsDown(std::int64_t now_us) {
    if (pc::keyboard::NextRepeatUs() == never) return never;
    return PacedHost::NextFrameUs(now_us);
}

}  // namespace

PacedHost::PacedHost(Settings& settings) : FrontendHost(settings) {}

void PacedHost::StartClock() {
    // At the machine's first step: the frontend's own clock is in place by then.
    if (clock_started_) return;
    clock_started_ = true;
    origin_us_ = ClockUs();
}

std::int64_t PacedHost::NextFrameUs(std::int64_t now_us) {
    return pc::vga::FrameStartUs(pc::vga::FrameAt(now_us) + 1);
}

std::int64_t PacedHost::KeysDueUs() const {
    return never;
}

std::int64_t PacedHost::ClockUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PacedHost::Sync(std::int64_t now_us) {
    StartClock();
    player_.RunDue(now_us);
    taps_.ReleaseDue(now_us);
    if (Showing()) {
        bool poll = poll_now_ || now_us - last_poll_us_ >= input_poll_us || now_us < last_poll_us_;
        if (poll) {
            poll_now_ = false;
            last_poll_us_ = now_us;
        }
        Service(now_us, poll);
        std::int64_t frame = pc::vga::FrameAt(now_us);
        Present(now_us, frame != last_frame_);
        last_frame_ = frame;
    }
    Pace(now_us);
}

std::int64_t PacedHost::NextEventUs() const {
    std::int64_t now = pc::timer::NowUs();
    return std::min(
        {player_.NextEventUs(), taps_.NextReleaseUs(), KeysDueUs(), NextFrameWhileAKeyIsDown(now)});
}

std::int64_t PacedHost::Idle(std::int64_t now_us, std::int64_t until_us) {
    if (!Showing()) return until_us;
    StartClock();
    std::int64_t target = std::min(until_us, NextFrameUs(now_us));
    for (std::int64_t ahead = target - WallUs(); ahead >= min_sleep_us; ahead = target - WallUs()) {
        if (Sleep(ahead)) {
            poll_now_ = true;  // the input is taken at the machine time it arrived
            return std::clamp(WallUs(), now_us, target);
        }
    }
    return target;
}

bool PacedHost::Sleep(std::int64_t us) {
    pc::timer::EndIfStopRequested();
    bool input = WaitForInput(std::clamp(us, min_sleep_us, max_sleep_us));
    pc::timer::EndIfStopRequested();
    return input;
}

void PacedHost::Pace(std::int64_t now_us) {
    std::int64_t ahead = now_us - WallUs();
    // A machine that fell far behind starts over from the wall clock: the origin moves forward
    // by the excess lag, so that the lag left is the limit.
    if (ahead < -max_lag_us) {
        std::int64_t excess = -ahead - max_lag_us;
        origin_us_ += excess;
        Lagged(excess);
        ahead = -max_lag_us;
    }
    std::int64_t lead = Showing() ? min_sleep_us : max_lead_before_display_us;
    std::int64_t frame = pc::vga::FrameAt(now_us);
    if (ahead < lead || frame == slept_frame_) {
        Busy();
        pc::timer::EndIfStopRequested();
        return;
    }
    slept_frame_ = frame;
    while (ahead >= min_sleep_us) {
        // Input that wakes the sleep is taken at once, at the machine time it waits for.
        if (Sleep(ahead) && Showing()) {
            last_poll_us_ = now_us;
            Service(now_us, true);
        }
        ahead = now_us - WallUs();
    }
}

}  // namespace frontend

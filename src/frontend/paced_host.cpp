#include "frontend/paced_host.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "frontend/render.h"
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

std::int64_t PacedHost::IdleWakeUs(std::int64_t /*now_us*/) const {
    return never;
}

std::int64_t PacedHost::SoundDueUs(std::int64_t now_us, std::int64_t spare_us) {
    return std::max(NextFrameUs(now_us), now_us + spare_us / 2);
}

void PacedHost::Sync(std::int64_t now_us) {
    StartClock();
    player_.RunDue(now_us);
    taps_.ReleaseDue(now_us);
    const bool sleeps = SleepsAt(now_us, Lead(now_us));
    if (Showing()) {
        // A sleep looks for input itself, and what it finds goes in at this same machine time:
        // asking the frontend before it as well would only cost a look.
        bool poll = poll_now_ || (!sleeps && WallUs() - last_look_us_ >= input_poll_us);
        if (poll) {
            poll_now_ = false;
            last_look_us_ = WallUs();
        }
        Service(now_us, poll);
        std::int64_t frame = pc::vga::FrameAt(now_us);
        if (frame != last_frame_) draw_due_ = false;
        Present(now_us, frame != last_frame_);
        last_frame_ = frame;
    }
    if (sleeps)
        Pace(now_us);
    else
        Busy();
    pc::timer::EndIfStopRequested();
}

std::int64_t PacedHost::NextEventUs() const {
    std::int64_t now = pc::timer::NowUs();
    return std::min(
        {player_.NextEventUs(), taps_.NextReleaseUs(), KeysDueUs(), NextFrameWhileAKeyIsDown(now)});
}

std::int64_t PacedHost::NextShownChangeUs(std::int64_t now_us) const {
    if (draw_due_) return NextFrameUs(now_us);
    std::int64_t frame = NextBlinkChangeFrame(pc::vga::FrameAt(now_us));
    return frame == never ? never : pc::vga::FrameStartUs(frame);
}

std::int64_t PacedHost::Idle(std::int64_t now_us, std::int64_t until_us) {
    if (!Showing()) return until_us;
    StartClock();
    if (now_us != idle_to_us_ || pc::keyboard::EventCount() != idle_events_) draw_due_ = true;
    std::int64_t target = std::min({until_us, NextShownChangeUs(now_us), IdleWakeUs(now_us)});
    std::int64_t reached = target;
    bool looked = false;
    for (std::int64_t ahead = target - WallUs(); ahead >= min_sleep_us; ahead = target - WallUs()) {
        looked = true;
        if (Sleep(ahead)) {
            poll_now_ = true;  // the input is taken at the machine time it arrived
            reached = std::clamp(WallUs(), now_us, target);
            break;
        }
    }
    if (looked) last_look_us_ = WallUs();
    idle_to_us_ = std::max(reached, now_us + 1);
    idle_events_ = pc::keyboard::EventCount();
    return reached;
}

bool PacedHost::Sleep(std::int64_t us) {
    pc::timer::EndIfStopRequested();
    bool input = WaitForInput(std::clamp(us, min_sleep_us, LongestSleepUs()));
    pc::timer::EndIfStopRequested();
    return input;
}

std::int64_t PacedHost::Lead(std::int64_t now_us) {
    std::int64_t ahead = now_us - WallUs();
    // A machine that fell far behind starts over from the wall clock: the origin moves forward
    // by the excess lag, so that the lag left is the limit.
    if (ahead < -max_lag_us) {
        std::int64_t excess = -ahead - max_lag_us;
        origin_us_ += excess;
        Lagged(excess);
        ahead = -max_lag_us;
    }
    return ahead;
}

bool PacedHost::SleepsAt(std::int64_t now_us, std::int64_t lead_us) const {
    std::int64_t lead = Showing() ? min_sleep_us : max_lead_before_display_us;
    return lead_us >= lead && pc::vga::FrameAt(now_us) != slept_frame_;
}

void PacedHost::Pace(std::int64_t now_us) {
    slept_frame_ = pc::vga::FrameAt(now_us);
    bool looked = false;
    for (std::int64_t ahead = now_us - WallUs(); ahead >= min_sleep_us; ahead = now_us - WallUs()) {
        // Input that wakes the sleep is taken at once, at the machine time it waits for.
        looked = true;
        if (Sleep(ahead) && Showing()) Service(now_us, true);
    }
    // The sleep looked for input up to now; one that did not happen leaves it to the next step.
    if (looked)
        last_look_us_ = WallUs();
    else
        poll_now_ = true;
}

}  // namespace frontend

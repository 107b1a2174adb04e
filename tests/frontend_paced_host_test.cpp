// The wall-clock core of the window, the terminal and the page, on a fake clock: one sleep a
// displayed frame however often the program looks at the beam, a delay in as few sleeps as the
// frontend allows, the lag given up after a stall
// (and only the excess), a key wait that sleeps until the screen would change by itself, and
// the hold of a short tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "frontend/key_hold.h"
#include "frontend/paced_host.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "support/machine.h"

namespace {

using frontend::PacedHost;
namespace scan = pc::keyboard::scan;

constexpr std::int64_t ms = 1000;

constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

// A frontend whose clock moves only when it sleeps, or when a test stalls it. A key can arrive
// at a given wall time: it wakes the sleep it falls in and goes down when the frontend is next
// asked for input.
class FakeFrontend : public PacedHost {
public:
    explicit FakeFrontend(frontend::Settings s = {}) : PacedHost(s) { pc::SetHost(this); }
    ~FakeFrontend() override { pc::SetHost(nullptr); }

    std::int64_t clock_us = 5'000'000;
    int sleeps = 0, polls = 0;
    std::vector<std::int64_t> lag_given_up;
    std::int64_t key_wall_us = never, key_down_at_us = -1;
    std::int64_t sound_spare_us = -1;  // a sound device's spare, -1 for none
    std::int64_t longest_sleep_us = max_sleep_us;
    std::vector<std::int64_t> presented;  // the frames presented
    std::vector<std::int64_t> steps;      // the machine time of every step
    std::int64_t Lag() const { return WallUs() - pc::timer::NowUs(); }
    std::int64_t WallUsForTest() const { return WallUs(); }

protected:
    bool Showing() const override { return true; }
    void Service(std::int64_t now_us, bool poll) override {
        if (!poll) return;
        ++polls;
        if (key_down_at_us < 0 && WallUs() >= key_wall_us) {
            key_down_at_us = now_us;
            taps_.Down(scan::space, now_us);
        }
    }
    void Present(std::int64_t now_us, bool new_frame) override {
        steps.push_back(now_us);
        if (new_frame) presented.push_back(pc::vga::FrameAt(now_us));
    }
    bool WaitForInput(std::int64_t us) override {
        ++sleeps;
        if (key_down_at_us < 0 && key_wall_us != never && WallUs() + us >= key_wall_us) {
            clock_us += std::max<std::int64_t>(key_wall_us - WallUs(), 0);
            return true;
        }
        clock_us += us;
        return false;
    }
    std::int64_t IdleWakeUs(std::int64_t now_us) const override {
        return sound_spare_us >= 0 ? SoundDueUs(now_us, sound_spare_us)
                                   : PacedHost::IdleWakeUs(now_us);
    }
    std::int64_t LongestSleepUs() const override { return longest_sleep_us; }
    void Lagged(std::int64_t us) override { lag_given_up.push_back(us); }
    std::int64_t ClockUs() const override { return clock_us; }
};

class PacedHostTest : public testing_support::MachineTest {};

TEST_F(PacedHostTest, AProgramPollingTheBeamSleepsOnceADisplayedFrame) {
    FakeFrontend host;
    pc::timer::AdvanceBy(0);
    const std::int64_t first = pc::vga::FrameAt(pc::timer::NowUs());
    while (pc::timer::NowUs() < 1000 * ms) pc::In(pc::port::input_status);
    const std::int64_t frames = pc::vga::FrameAt(pc::timer::NowUs()) - first;
    EXPECT_GT(frames, 60);
    EXPECT_LE(host.sleeps, frames + 1);
    EXPECT_GE(host.sleeps, frames - 1);
    // And the wall clock kept up: the machine never ran more than a frame ahead.
    EXPECT_LE(-host.Lag(), 15 * ms);
    EXPECT_TRUE(host.lag_given_up.empty());
    // Each sleep looked for input itself: the frontend is not asked again at every frame.
    EXPECT_LE(host.polls, 2);
}

// A program's delay is slept in as few sleeps as the frontend allows, and the wall clock
// catches up with it all the same.
struct DelayCase {
    const char* name;
    std::int64_t longest_sleep_us;
    int sleeps;  // for a 150 ms delay
};

class DelayTest : public testing_support::MachineTest,
                  public testing::WithParamInterface<DelayCase> {};

TEST_P(DelayTest, ADelayIsSleptInTheFewestSleepsTheFrontendAllows) {
    const DelayCase& c = GetParam();
    FakeFrontend host;
    host.longest_sleep_us = c.longest_sleep_us;
    pc::timer::AdvanceBy(5 * ms);
    host.sleeps = 0;
    pc::timer::DelayMs(150);
    EXPECT_EQ(host.sleeps, c.sleeps);
    EXPECT_LT(-host.Lag(), PacedHost::min_sleep_us);
    EXPECT_LE(host.Lag(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Frontends, DelayTest,
    testing::Values(DelayCase{"stop_requests_seen_in_time", PacedHost::max_sleep_us, 2},
                    DelayCase{"no_stop_requests", PacedHost::max_lag_us, 1}),
    [](const testing::TestParamInfo<DelayCase>& c) { return std::string(c.param.name); });

TEST_F(PacedHostTest, AMachineTooBusyToSleepStillLooksForInputEveryTenMilliseconds) {
    FakeFrontend host;
    pc::timer::AdvanceBy(10 * ms);
    host.clock_us += 200 * ms;  // behind the wall clock: no step sleeps
    const int before = host.polls;
    host.key_wall_us = host.WallUsForTest() + 35 * ms;
    // Steps of 1 ms of machine time that each take 2 ms of the wall clock.
    for (int i = 0; i < 50; ++i) {
        host.clock_us += 2 * ms;
        pc::timer::AdvanceBy(1 * ms);
    }
    EXPECT_GE(host.polls - before, 9);
    EXPECT_LE(host.polls - before, 11);
    EXPECT_GE(host.key_down_at_us, 0) << "the key never went down";
    EXPECT_TRUE(pc::keyboard::IsDown(scan::space));
}

// The screens a program can wait for a key on, and what shows on them by itself.
enum class Still { text, picture, cursor, blinking_text };

struct KeyWaitCase {
    const char* name;
    Still screen;
    int blink_period_frames;  // 0: nothing changes by itself
};

class KeyWaitTest : public testing_support::MachineTest,
                    public testing::WithParamInterface<KeyWaitCase> {};

void ShowStill(Still screen) {
    pc::vga::SetMode(
        screen == Still::picture ? pc::vga::Mode::graphics320x200 : pc::vga::Mode::text80x25,
        screen == Still::picture ? 0x13 : 3);
    if (screen == Still::text || screen == Still::blinking_text) {
        pc::Out(pc::port::crtc_index, pc::vga::crtc::cursor_start);
        pc::Out(pc::port::crtc_data, pc::vga::crtc::cursor_off);
    }
    if (screen == Still::blinking_text) pc::vga::TextMemory()[2 * 85 + 1] = 0x8F;
}

TEST_P(KeyWaitTest, SleepsUntilTheScreenWouldChangeAndTakesTheKeyWhenItCame) {
    const KeyWaitCase& c = GetParam();
    FakeFrontend host;
    ShowStill(c.screen);
    pc::timer::AdvanceBy(5 * ms);
    const std::int64_t waited_from = pc::timer::NowUs();
    host.key_wall_us = host.WallUsForTest() + 2000 * ms + 300;
    screen::console::ReadKey();

    // The key went down at the machine time it came, to the millisecond.
    EXPECT_NEAR(double(host.key_down_at_us), double(waited_from + 2000 * ms + 300), double(ms));
    // A key wait steps every 100 ms for a stop request, and otherwise only when the screen
    // changes: not at every one of the 140 frames of two seconds.
    const int phases = c.blink_period_frames ? 140 / (c.blink_period_frames / 2) : 0;
    EXPECT_LE(host.sleeps, phases + 20 + 4);
    // Every blink phase was presented in the frame it began.
    std::int64_t first = pc::vga::FrameAt(waited_from),
                 last = pc::vga::FrameAt(host.key_down_at_us);
    for (std::int64_t f = first + 1; c.blink_period_frames && f <= last; ++f) {
        if (f % (c.blink_period_frames / 2) != 0) continue;
        EXPECT_TRUE(std::find(host.presented.begin(), host.presented.end(), f) !=
                    host.presented.end())
            << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyWaitTest,
                         testing::Values(KeyWaitCase{"still_text", Still::text, 0},
                                         KeyWaitCase{"still_picture", Still::picture, 0},
                                         KeyWaitCase{"blinking_cursor", Still::cursor, 16},
                                         KeyWaitCase{"blinking_text", Still::blinking_text, 32}),
                         [](const testing::TestParamInfo<KeyWaitCase>& c) {
                             return std::string(c.param.name);
                         });

TEST_F(PacedHostTest, WhatTheProgramDrewJustBeforeAKeyWaitShowsAtTheNextFrame) {
    FakeFrontend host;
    ShowStill(Still::text);
    const std::int64_t frame = pc::vga::FrameAt(pc::timer::NowUs()) + 3;
    pc::timer::AdvanceTo(pc::vga::FrameStartUs(frame));
    ASSERT_EQ(host.presented.back(), frame);
    // Drawn at the very time that frame was presented, then straight into a key wait.
    pc::vga::TextMemory()[0] = 'X';
    host.key_wall_us = host.WallUsForTest() + 500 * ms;
    screen::console::ReadKey();
    auto next = std::find(host.presented.begin(), host.presented.end(), frame) + 1;
    ASSERT_NE(next, host.presented.end());
    EXPECT_EQ(*next, frame + 1);
}

struct SoundCase {
    const char* name;
    std::int64_t spare_us;    // what the device can play on from
    std::int64_t longest_us;  // the longest step it allows
};

class SoundWaitTest : public testing_support::MachineTest,
                      public testing::WithParamInterface<SoundCase> {};

TEST_P(SoundWaitTest, AKeyWaitWhileSoundPlaysStepsBeforeTheDeviceRunsDry) {
    const SoundCase& c = GetParam();
    FakeFrontend host;
    host.sound_spare_us = c.spare_us;
    ShowStill(Still::picture);
    pc::timer::AdvanceBy(5 * ms);
    host.key_wall_us = host.WallUsForTest() + 1000 * ms;
    const std::size_t from = host.steps.size();
    screen::console::ReadKey();
    ASSERT_GT(host.steps.size(), from + 1000 * ms / c.longest_us - 2);
    for (std::size_t i = from + 1; i < host.steps.size(); ++i)
        EXPECT_LE(host.steps[i] - host.steps[i - 1], c.longest_us) << i;
}

// The 320x200 mode runs at 70 Hz: a frame lasts 14.3 ms.
INSTANTIATE_TEST_SUITE_P(Devices, SoundWaitTest,
                         testing::Values(SoundCase{"plenty_to_spare", 80 * ms, 40 * ms},
                                         SoundCase{"nothing_to_spare", 0, 15 * ms}),
                         [](const testing::TestParamInfo<SoundCase>& c) {
                             return std::string(c.param.name);
                         });

TEST_F(PacedHostTest, AStallGivesUpOnlyTheLagOverTheLimitAndTheClockStaysBounded) {
    FakeFrontend host;
    pc::timer::AdvanceBy(10 * ms);
    // Stalls of 600 ms (a busy page, a hidden tab) between steps of 20 ms, over and over.
    for (int i = 0; i < 20; ++i) {
        host.clock_us += 600 * ms;
        pc::timer::AdvanceBy(20 * ms);
        EXPECT_LE(host.Lag(), PacedHost::max_lag_us) << "stall " << i;
        EXPECT_GE(host.Lag(), 0) << "stall " << i;
    }
    ASSERT_EQ(host.lag_given_up.size(), 20u);
    // The first stall leaves 250 ms of lag; each one after gives up all of its own time but
    // the step, as the lag is at the limit already.
    EXPECT_EQ(host.lag_given_up[0], 600 * ms - 20 * ms - PacedHost::max_lag_us);
    for (std::size_t i = 1; i < host.lag_given_up.size(); ++i)
        EXPECT_EQ(host.lag_given_up[i], 600 * ms - 20 * ms) << "stall " << i;
    // Without stalls the machine catches up the 250 ms left and then keeps to the wall clock.
    const std::int64_t before = host.clock_us;
    pc::timer::AdvanceBy(1000 * ms);
    EXPECT_NEAR(double(host.clock_us - before), double(1000 * ms - PacedHost::max_lag_us),
                double(PacedHost::min_sleep_us));
}

struct TapCase {
    const char* name;
    int up_after_ms;    // the reader's release after the press
    int machine_up_ms;  // when the machine sees it come up
};

class TapHoldTest : public testing_support::MachineTest,
                    public testing::WithParamInterface<TapCase> {};

TEST_P(TapHoldTest, AShortTapStaysDownLongEnoughForTheMenusToSeeIt) {
    const TapCase& c = GetParam();
    FakeFrontend host;
    frontend::TapHold taps;
    pc::timer::AdvanceTo(100 * ms);
    taps.Down(scan::down, pc::timer::NowUs());
    pc::timer::AdvanceTo((100 + c.up_after_ms) * ms);
    taps.Up(scan::down, pc::timer::NowUs());
    int up_ms = -1;
    for (int t = 100 + c.up_after_ms; t <= 600; ++t) {
        pc::timer::AdvanceTo(t * ms);
        taps.ReleaseDue(t * ms);
        if (!pc::keyboard::IsDown(scan::down)) {
            up_ms = t - 100;
            break;
        }
    }
    EXPECT_EQ(up_ms, c.machine_up_ms);
}

INSTANTIATE_TEST_SUITE_P(Taps, TapHoldTest,
                         testing::Values(TapCase{"thirty_ms_tap", 30, 200},
                                         TapCase{"tap_of_the_hold", 200, 200},
                                         TapCase{"long_press", 350, 350}),
                         [](const testing::TestParamInfo<TapCase>& c) {
                             return std::string(c.param.name);
                         });

}  // namespace

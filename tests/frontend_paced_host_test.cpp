// The wall-clock core of the window, the terminal and the page, on a fake clock: one sleep a
// displayed frame however often the program looks at the beam, the lag given up after a stall
// (and only the excess), and the hold of a short tap.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "frontend/key_hold.h"
#include "frontend/paced_host.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "support/machine.h"

namespace {

using frontend::PacedHost;
namespace scan = pc::keyboard::scan;

constexpr std::int64_t ms = 1000;

// A frontend whose clock moves only when it sleeps, or when a test stalls it.
class FakeFrontend : public PacedHost {
public:
    explicit FakeFrontend(frontend::Settings s = {}) : PacedHost(s) { pc::SetHost(this); }
    ~FakeFrontend() override { pc::SetHost(nullptr); }

    std::int64_t clock_us = 5'000'000;
    int sleeps = 0;
    std::vector<std::int64_t> lag_given_up;
    std::int64_t Lag() const { return WallUs() - pc::timer::NowUs(); }

protected:
    bool Showing() const override { return true; }
    void Service(std::int64_t, bool) override {}
    void Present(std::int64_t, bool) override {}
    bool WaitForInput(std::int64_t us) override {
        ++sleeps;
        clock_us += us;
        return false;
    }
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
}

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

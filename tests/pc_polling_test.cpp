// Programs that poll: the beam in 0x3DA, the last key in 0x60 and the BIOS's key check end
// their loops at the machine time the hardware would, in a few steps rather than spinning.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "support/machine.h"

namespace {

namespace kb = pc::keyboard;
namespace console = screen::console;
namespace vga = pc::vga;

class PollingTest : public testing_support::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        pc::SetHost(&host);
    }
    testing_support::FakeHost host;
};

struct StatusLoop {
    const char* name;
    std::uint8_t mask;
    bool until_set;  // the loop spins while (status & mask) is zero
    std::int64_t start_us;
};

void PrintTo(const StatusLoop& c, std::ostream* os) {
    *os << c.name;
}

class StatusPolling : public PollingTest, public ::testing::WithParamInterface<StatusLoop> {};

// Where a loop that read the port once every microsecond would stop.
std::int64_t SpinReference(const StatusLoop& c) {
    std::int64_t t = c.start_us;
    while (((vga::InputStatus(t) & c.mask) != 0) != c.until_set) ++t;
    return t;
}

TEST_P(StatusPolling, EndsWhereASpinningLoopWould) {
    const StatusLoop& c = GetParam();
    pc::timer::AdvanceTo(c.start_us);
    std::int64_t expected = SpinReference(c);
    if (c.until_set)
        while (!(pc::In(pc::port::input_status) & c.mask)) {
        }
    else
        while (pc::In(pc::port::input_status) & c.mask) {
        }
    EXPECT_EQ(pc::timer::NowUs(), expected);
}

const vga::Timing& tm = vga::CurrentTiming();
const auto retrace_start = std::int64_t(tm.retrace_first_line * tm.line_us);

INSTANTIATE_TEST_SUITE_P(
    Beam, StatusPolling,
    ::testing::Values(
        StatusLoop{"retrace_from_the_frame_start", vga::status_vertical_retrace, true, 0},
        StatusLoop{"retrace_from_mid_screen", vga::status_vertical_retrace, true, 7'001},
        StatusLoop{"retrace_from_just_after_one", vga::status_vertical_retrace, true,
                   retrace_start + 100},
        StatusLoop{"retrace_end", vga::status_vertical_retrace, false, retrace_start + 2},
        StatusLoop{"display_enable", vga::status_display_disabled, false, 30},
        StatusLoop{"horizontal_blank", vga::status_display_disabled, true, 40}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PollingTest, RetraceLoopEndsExactlyAtTheRetraceStart) {
    while (!(pc::In(pc::port::input_status) & vga::status_vertical_retrace)) {
    }
    std::int64_t t = pc::timer::NowUs();
    EXPECT_TRUE(testing_support::InRetrace(t));
    EXPECT_FALSE(testing_support::InRetrace(t - 1));
    EXPECT_EQ(vga::FrameStartUs(vga::FrameAt(t)), t);
}

TEST_F(PollingTest, KeyPortLoopEndsAtTheNextKeyEventInOneStep) {
    host.PressAt(2'345'678, kb::scan::esc);
    while (pc::In(pc::port::keyboard_data) != kb::scan::esc) {
    }
    EXPECT_EQ(pc::timer::NowUs(), 2'345'678);
    EXPECT_LE(host.syncs, 2);  // no stepping through the 2.3 s
}

TEST_F(PollingTest, KeyPortLoopSeesTheReleaseAndTheTypematic) {
    host.PressAt(1'000, kb::scan::space);
    host.ReleaseAt(2'000'000, kb::scan::space);
    while (pc::In(pc::port::keyboard_data) != kb::scan::space) {
    }
    EXPECT_EQ(pc::timer::NowUs(), 1'000);
    // Held, the key repeats (the same code) until it comes up.
    while (pc::In(pc::port::keyboard_data) == kb::scan::space) {
    }
    EXPECT_EQ(pc::In(pc::port::keyboard_data), kb::scan::space | kb::scan::break_bit);
    EXPECT_EQ(pc::timer::NowUs(), 2'000'000);
}

TEST_F(PollingTest, ReadingTheLastKeySeveralTimesCostsNoTime) {
    // A program compares the last key with several codes, one read each.
    host.PressAt(500, kb::scan::up);
    host.PressAt(900, kb::scan::down);
    pc::timer::AdvanceTo(500);
    for (int i = 0; i < pc::key_port_polls_before_wait; ++i)
        EXPECT_EQ(pc::In(pc::port::keyboard_data), kb::scan::up);
    EXPECT_EQ(pc::timer::NowUs(), 500);
}

TEST_F(PollingTest, ReadKeyWaitsForTheKeyInOneStep) {
    host.PressAt(4'000'000, kb::scan::enter);
    EXPECT_EQ(console::ReadKey(), '\r');
    EXPECT_EQ(pc::timer::NowUs(), 4'000'000);
    EXPECT_LE(host.syncs, 2);
    EXPECT_EQ(host.idles, 1);
}

TEST_F(PollingTest, KeyPressedLoopEndsAtTheKey) {
    host.PressAt(3'000'000, kb::scan::esc);
    while (!console::KeyPressed()) {
    }
    EXPECT_EQ(pc::timer::NowUs(), 3'000'000);
    EXPECT_LE(host.syncs, 20);
    EXPECT_EQ(console::ReadKey(), 27);
}

TEST_F(PollingTest, AnimationBetweenKeyChecksKeepsItsPace) {
    // A loop that waits for the beam between checks is not waiting for the key alone.
    host.PressAt(1'000'000, kb::scan::esc);
    int frames = 0;
    do {
        ++frames;
        screen::WaitRetrace(vga::status_vertical_retrace);
    } while (!console::KeyPressed());
    EXPECT_NEAR(frames, 70, 1);
}

}  // namespace

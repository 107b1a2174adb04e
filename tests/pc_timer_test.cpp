// Machine time, the DOS time of day, and the PC speaker in the machine's audio output.
#include <gtest/gtest.h>

#include <cstdlib>

#include "pc/audio.h"
#include "pc/ports.h"
#include "pc/process.h"
#include "pc/speaker.h"
#include "pc/timer.h"
#include "support/machine.h"

namespace {

// Moves machine time with DelayMs and AdvanceTo and checks what depends on it: the tick count, the
// time of day, the audio handed to the host and the calls to the host itself. The speaker is
// programmed through its ports before time advances, because the samples are produced as the clock
// moves. The last two tests use a host that always claims an event is due, and check that a wait
// still ends.
class TimerTest : public testing_support::MachineTest {};

struct ClockCase {
    int h, m, s;
};

TEST_F(TimerTest, TimeOfDayReadsBackTheTimeSet) {
    for (ClockCase c : {ClockCase{12, 0, 0}, ClockCase{0, 0, 0}, ClockCase{23, 59, 59},
                        ClockCase{7, 30, 15}, ClockCase{13, 1, 1}}) {
        testing_support::ResetAll();
        pc::timer::SetStartTimeOfDay(c.h * 3600 + c.m * 60 + c.s);
        pc::timer::TimeOfDay t = pc::timer::GetTime();
        EXPECT_EQ(t.hour, c.h);
        EXPECT_EQ(t.minute, c.m);
        EXPECT_EQ(t.second, c.s);
        // The clock counts ticks of about 5.5 hundredths, so the time set can read back up to one
        // tick late, but the second must not change.
        EXPECT_LT(t.hundredths, 6);
    }
}

TEST_F(TimerTest, TheClockTicks18Point2TimesASecondAndWrapsAtMidnight) {
    pc::timer::SetStartTimeOfDay(23 * 3600 + 59 * 60 + 59);
    std::uint32_t start = pc::timer::TicksSinceMidnight();
    pc::timer::DelayMs(500);
    // Half a second is 500 / 54.9 = 9.1 ticks. The start is about 18 ticks before midnight, so the
    // count has not wrapped yet and the subtraction holds.
    EXPECT_EQ(pc::timer::TicksSinceMidnight() - start, 9u);
    pc::timer::DelayMs(1000);
    // Now about half a second past midnight, near tick 9; a count that had not wrapped would be
    // above 1.5 million.
    EXPECT_LT(pc::timer::TicksSinceMidnight(), 20u);
    EXPECT_EQ(pc::timer::GetTime().hour, 0);
    // The time moves in whole ticks of about 55 ms.
    pc::timer::TimeOfDay a = pc::timer::GetTime();
    pc::timer::DelayMs(20);
    pc::timer::TimeOfDay b = pc::timer::GetTime();
    // 60 ms is longer than a tick, so it must cross a tick boundary, while the 20 ms before it
    // fell within one.
    pc::timer::DelayMs(60);
    pc::timer::TimeOfDay c = pc::timer::GetTime();
    EXPECT_EQ(a.hundredths, b.hundredths);
    EXPECT_NE(b.hundredths, c.hundredths);
}

TEST_F(TimerTest, DelaysAdvanceMachineTimeExactly) {
    pc::timer::DelayMs(150);
    EXPECT_EQ(pc::timer::NowUs(), 150'000);
    pc::timer::DelayMs(-5);
    EXPECT_EQ(pc::timer::NowUs(), 150'000);
}

TEST_F(TimerTest, AudioFollowsMachineTimeAt44100Hz) {
    testing_support::FakeHost host;
    pc::timer::DelayMs(1000);
    EXPECT_EQ(host.audio.size(), 2u * 44100);
    EXPECT_TRUE(std::all_of(host.audio.begin(), host.audio.end(), [](int s) { return s == 0; }));
}

constexpr std::uint8_t speaker_on = pc::speaker::gate_timer2 | pc::speaker::speaker_data;

// The mode goes first, then the divisor through a single port, low byte before high: 2705 is sent
// as 0x91, 0x0A. The last write adds the two speaker bits and keeps the others in the port.
void Tone(int divisor) {
    pc::Out(pc::port::timer_mode, pc::speaker::timer2_square_wave);
    pc::Out(pc::port::timer2, std::uint8_t(divisor));
    pc::Out(pc::port::timer2, std::uint8_t(divisor >> 8));
    pc::Out(pc::port::speaker_control,
            std::uint8_t(pc::In(pc::port::speaker_control) | speaker_on));
}

TEST_F(TimerTest, SpeakerSquareWaveIsMixedIntoTheAudio) {
    testing_support::FakeHost host;
    Tone(1193182 / 441);  // 441 Hz: 100 samples a period
    EXPECT_NEAR(pc::speaker::ToneHz(), 441.0, 0.5);
    pc::timer::DelayMs(100);
    pc::Out(pc::port::speaker_control,
            std::uint8_t(pc::In(pc::port::speaker_control) & ~speaker_on));
    EXPECT_EQ(pc::speaker::ToneHz(), 0);
    pc::timer::DelayMs(100);
    ASSERT_EQ(host.audio.size(), 2u * 8820);
    int sign_changes = 0;
    // Samples alternate left and right, so frame i is at 2 * i and the left sample before it at 2
    // * i - 2; hence the start at 1.
    for (std::size_t i = 1; i < 4410; ++i) {
        ASSERT_EQ(host.audio[2 * i], host.audio[2 * i + 1]);  // the same on both channels
        ASSERT_NE(host.audio[2 * i], 0);
        sign_changes += (host.audio[2 * i] > 0) != (host.audio[2 * i - 2] > 0);
    }
    EXPECT_NEAR(sign_changes, 88, 2);  // 44 periods in 0.1 s
    for (std::size_t i = 4410; i < 8820; ++i) ASSERT_EQ(host.audio[2 * i], 0) << i;
}

TEST_F(TimerTest, SpeakerNeedsBothGateAndDataBits) {
    Tone(2000);
    for (int bits : {0, int(pc::speaker::gate_timer2), int(pc::speaker::speaker_data)}) {
        pc::Out(pc::port::speaker_control, std::uint8_t(bits));
        EXPECT_EQ(pc::speaker::ToneHz(), 0) << bits;
    }
    pc::Out(pc::port::speaker_control, speaker_on);
    EXPECT_GT(pc::speaker::ToneHz(), 0);
}

// A host whose next event is always "now" (one it never clears) must not hold machine time
// still: time moves on, and a stop request still ends the run.
class StuckHost : public pc::Host {
public:
    StuckHost() { pc::SetHost(this); }
    ~StuckHost() override { pc::SetHost(nullptr); }
    void Sync(std::int64_t now_us) override {
        // With stop_after at -1 this never matches, since syncs counts up from 1.
        if (++syncs == stop_after) pc::timer::RequestStop(15);
        last_us = now_us;
    }
    std::int64_t NextEventUs() const override { return 0; }
    int syncs = 0, stop_after = -1;
    std::int64_t last_us = -1;
};

TEST_F(TimerTest, AHostWhoseNextEventIsAlwaysNowCannotHoldTimeStill) {
    StuckHost host;
    pc::timer::AdvanceTo(50);
    EXPECT_EQ(pc::timer::NowUs(), 50);
    EXPECT_EQ(host.last_us, 50);
    EXPECT_LE(host.syncs, 2);
}

TEST_F(TimerTest, AStopRequestEndsAWaitOnAStuckHost) {
    StuckHost host;
    host.stop_after = 1;
    try {
        pc::timer::AdvanceTo(1'000'000);
        FAIL() << "the wait did not end";
    } catch (const pc::process::ExitRequest& e) {
        // An exit caused by signal 15 is reported as 128 + 15 = 143, the usual shell convention.
        EXPECT_EQ(e.code, 128 + 15);
    }
    EXPECT_EQ(host.syncs, 1);
    // The request made in the first Sync ends the wait before the clock has moved at all.
    EXPECT_EQ(pc::timer::NowUs(), 0);
}

}  // namespace

// The terminal frontend's release scheduler on a fake clock: when keys that arrive without
// releases go down and come up on the machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/key_release.h"

namespace {

using frontend::KeyReleaseScheduler;

constexpr std::uint8_t down_key = 80, enter = 28, esc = 1;

// One step of a case: at time t_ms (machine and wall clock together, unless wall_ms is set) a
// press, a release, a take, or nothing, and the keyboard changes expected by then.
struct Step {
    enum What { press, release, take, tick } what;
    int t_ms;
    std::uint8_t scan = 0;
    std::string expect = "";  // "+80 -80" for down and up, in order
    int wall_ms = -1;
};

struct ScheduleCase {
    const char* name;
    bool release_events;
    std::vector<Step> steps;
};

void PrintTo(const ScheduleCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Describe(const std::vector<KeyReleaseScheduler::Action>& actions) {
    std::string s;
    for (const auto& a : actions)
        s += (s.empty() ? "" : " ") + std::string(a.down ? "+" : "-") +
             std::to_string(a.scan_code) + (a.shift ? "s" : "");
    return s;
}

class ReleaseScheduler : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(ReleaseScheduler, PutsKeysDownAndUpInTime) {
    KeyReleaseScheduler s;
    s.UseReleaseEvents(GetParam().release_events);
    for (const Step& step : GetParam().steps) {
        std::int64_t t = std::int64_t(step.t_ms) * 1000;
        std::int64_t wall = step.wall_ms < 0 ? t : std::int64_t(step.wall_ms) * 1000;
        // Whatever fell due before the step happens first, at its own time.
        std::string before;
        while (s.NextDueUs() < t) {
            std::string d = Describe(s.Due(std::max<std::int64_t>(s.NextDueUs(), 0)));
            before += (before.empty() || d.empty() ? "" : " ") + d;
        }
        if (step.what == Step::press) s.Press(step.scan, false, t, wall);
        if (step.what == Step::release) s.Release(step.scan, t);
        if (step.what == Step::take) s.Taken();
        std::string now = Describe(s.Due(t));
        std::string all = before + (before.empty() || now.empty() ? "" : " ") + now;
        EXPECT_EQ(all, step.expect) << "at " << step.t_ms << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReleaseScheduler,
    ::testing::Values(
        ScheduleCase{"TakenKeyUpAfterTheMinimumHold",
                     false,
                     {{Step::press, 0, down_key, "+80"},
                      {Step::take, 50},
                      {Step::tick, 199},
                      {Step::tick, 200, 0, "-80"}}},
        ScheduleCase{
            "UnreadKeyUpBeforeTheMachinesRepeat",
            false,
            {{Step::press, 0, down_key, "+80"}, {Step::tick, 449}, {Step::tick, 450, 0, "-80"}}},
        ScheduleCase{"TakenLateUpAtOnce",
                     false,
                     {{Step::press, 0, down_key, "+80"}, {Step::take, 300, 0, "-80"}}},
        ScheduleCase{"FurtherKeysQueue",
                     false,
                     {{Step::press, 0, down_key, "+80"},
                      {Step::press, 30, enter},
                      {Step::take, 60},
                      {Step::tick, 200, 0, "-80 +28"},
                      {Step::take, 250},
                      {Step::tick, 400, 0, "-28"}}},
        ScheduleCase{"SameKeyTwiceQueuesTwice",
                     false,
                     {{Step::press, 0, down_key, "+80"},
                      {Step::press, 150, down_key},
                      {Step::take, 160},
                      {Step::tick, 200, 0, "-80 +80"},
                      {Step::take, 210},
                      {Step::tick, 400, 0, "-80"}}},
        ScheduleCase{"TerminalRepeatsKeepItDown",
                     false,
                     {{Step::press, 0, down_key, "+80"},
                      {Step::take, 10},
                      {Step::press, 90, down_key},
                      {Step::press, 180, down_key},
                      {Step::press, 270, down_key},
                      {Step::press, 360, down_key},
                      {Step::tick, 459},
                      {Step::tick, 460, 0, "-80"}}},
        ScheduleCase{"RepeatsCountWallClockTime",
                     false,
                     // The machine lags: 150 ms of machine time but 60 ms of wall clock apart.
                     {{Step::press, 0, down_key, "+80", 0},
                      {Step::take, 10},
                      {Step::press, 150, down_key, "", 60},
                      {Step::tick, 250, 0, "-80"}}},
        ScheduleCase{"ReleaseEventsHoldUntilRelease",
                     true,
                     {{Step::press, 0, down_key, "+80"},
                      {Step::take, 20},
                      {Step::tick, 900},
                      {Step::release, 1000, down_key, "-80"}}},
        ScheduleCase{"ReleaseEventsKeepTheMinimumHold",
                     true,
                     {{Step::press, 0, esc, "+1"},
                      {Step::release, 40, esc},
                      {Step::tick, 199},
                      {Step::tick, 200, 0, "-1"}}},
        ScheduleCase{"ReleaseEventsOfQueuedKeys",
                     true,
                     {{Step::press, 0, down_key, "+80"},
                      {Step::press, 10, enter},
                      {Step::release, 20, enter},
                      {Step::release, 300, down_key, "-80 +28"},
                      {Step::tick, 499},
                      {Step::tick, 500, 0, "-28"}}}),
    [](const auto& test) { return std::string(test.param.name); });

// A paste of 300 characters: as in the PC's keyboard buffer, 15 keys wait and the rest are
// dropped; an Esc typed once the program has read them goes down at once.
TEST(ReleaseScheduler, KeepsWhatTheKeyboardBufferHoldsAndDropsTheRest) {
    KeyReleaseScheduler s;
    for (int i = 0; i < 300; ++i) s.Press(std::uint8_t(16 + i % 10), false, i, i);
    int keys = 0;
    for (std::int64_t t = 0; !s.Idle(); t = s.NextDueUs()) {
        for (const auto& a : s.Due(t)) {
            keys += a.down;
            if (a.down) s.Taken();
        }
    }
    EXPECT_EQ(keys, 15);
    s.Press(esc, false, 10'000'000, 10'000'000);
    EXPECT_EQ(Describe(s.Due(10'000'000)), "+1");
}

TEST(ReleaseScheduler, ShiftTravelsWithItsKey) {
    KeyReleaseScheduler s;
    s.Press(41, true, 0, 0);
    auto down = s.Due(0);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_TRUE(down[0].shift);
    EXPECT_TRUE(s.Due(449'000).empty());
    EXPECT_EQ(Describe(s.Due(450'000)), "-41s");
    EXPECT_TRUE(s.Idle());
}

}  // namespace

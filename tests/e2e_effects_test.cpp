// The intro and the end scroller, end to end: when they end, measured by the shots a run still
// takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

using e2e::Wait;

// Shots every `step` ms from `from` to `to` (script time `at` when called); their names.
std::vector<std::string> ShotsBetween(std::string& script, int& at, int from, int to, int step) {
    std::vector<std::string> names;
    for (int t = from; t <= to; t += step) {
        names.push_back("t" + std::to_string(t));
        script += Wait(t - at) + "shot " + names.back() + "\n";
        at = t;
    }
    return names;
}

// The time of the last shot the run took, or -1.
int LastShotMs(const e2e::Outcome& run, const std::vector<std::string>& names) {
    int last = -1;
    for (const std::string& n : names)
        if (e2e::ReadShot(run, n)) last = std::stoi(n.substr(1));
    return last;
}

TEST(E2eIntro, AKeyDownWhenItStartsEndsItAfterTheFirstFrame) {
    // The start-up's fade-out ends at 912 ms; Space goes down before that and is held over it.
    // The intro's one frame and its fade-out (64 frames) end by 1850 ms, when the menu's text
    // screen scrolls in; a run whose intro went on would still be in the graphics mode.
    e2e::Sandbox box;
    std::string script = Wait(800) + "key Space\n" + Wait(1900 - 1000) + "shot menu\n" +
                         Wait(e2e::menu_ready_ms) + std::string(e2e::quit_script);
    e2e::Outcome run = box.Run({.script = script});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::optional<e2e::Shot> menu = e2e::ReadShot(run, "menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->rows.size(), 25u) << "still in the intro's graphics mode";
}

struct ScrollerCase {
    const char* name;
    const char* keys_after_enter;  // from Enter's release on
    int keys_ms;                   // how long they take
    double scroll_frames;          // from the scroller's start to its pause
};

class E2eEndScroller : public testing::TestWithParam<ScrollerCase> {};

TEST_P(E2eEndScroller, TheRunEndsAfterItsFramesThePauseAndTheFade) {
    const ScrollerCase& c = GetParam();
    const int enter_ms = e2e::menu_ready_ms + e2e::dialog_ready_ms + 200;
    // The menu fades out (64 frames), the scroller runs, pauses (1 s) and fades (64), the DOS
    // screen scrolls back (25).
    const int end_ms = enter_ms + int((64 + c.scroll_frames + 64 + 25) * e2e::frame_ms) + 1000;
    std::string script = e2e::ToMenu() + "key Esc\n" + Wait(e2e::dialog_ready_ms) +
                         "key Left Enter\n" + c.keys_after_enter;
    int at = enter_ms + 200 + c.keys_ms;
    std::vector<std::string> shots = ShotsBetween(script, at, end_ms - 300, end_ms + 300, 20);
    e2e::Sandbox box;
    e2e::Outcome run = box.Run({.script = script});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.leftovers.empty());
    EXPECT_NEAR(LastShotMs(run, shots), end_ms, 40);
}

// Esc goes down in the fade-out before the scroller, so its first step sees it; held on into
// the pause, it repeats, and those keys are taken too. Without Esc the 75 lines take
// 21 * 32 + 42 * 17 + 12 * 32 steps.
INSTANTIATE_TEST_SUITE_P(Esc, E2eEndScroller,
                         testing::Values(ScrollerCase{"esc_held", "wait 600\nhold Esc 1500\n", 2100,
                                                      1},
                                         ScrollerCase{"without_esc", "", 0, 1770}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace

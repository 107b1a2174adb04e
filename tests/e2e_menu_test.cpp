// The main menu, end to end: the reveal, the highlight, the keys, and the pulse.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "assets/screens.h"
#include "content/options.h"
#include "frontend/run.h"
#include "pc/terminal.h"
#include "screen/crunched.h"
#include "shell/main_menu.h"
#include "support/e2e.h"

namespace {

using e2e::TakeShot;
using e2e::Wait;

using e2e::Shot;

constexpr std::array<std::string_view, 8> labels = {
    " Editorial             ", " Scene NewZ            ", " Interviews            ",
    " Articles              ", " Graphics Gallery      ", " Cornerz               ",
    " Other stuff           ", " Back to Middle Agez   "};
constexpr std::string_view status_line =
    "        Orlek of the VyrN - Issue#2 - .The fuck out groboZ - magazine.         ";
constexpr std::uint8_t highlight = 0x16, plain_label = 0x08, status_colour = 0x20;
// The first animation step after the reveal whose sparkle is on screen: it shows from the
// step's start to the next retrace, a few milliseconds.
constexpr int first_sparkle_ms = 6113 + int(e2e::intro_ms);

std::string CellText(const Shot& s, int column, int row, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c) text += char(s.Char(c, row));
    return text;
}

// The item whose label carries the highlight colours; 0 when none or several do.
int HighlightedItem(const Shot& s) {
    int found = 0;
    for (int item = 1; item <= 8; ++item) {
        if (s.Attr(31, 15 + item) != highlight) continue;
        if (found) return 0;
        found = item;
    }
    return found;
}

// The menu screen the reveal should end on, rows 1 to 24: the title art decoded onto a
// cleared screen, the labels in dark grey and item 1 highlighted.
std::array<std::uint8_t, 4000> ExpectedMenu() {
    std::array<std::uint8_t, 4000> cells;
    for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ', cells[i + 1] = 0x07;
    screen::DecodeCrunched(assets::screen_title, cells.data(), int(assets::screen_title_size));
    for (int item = 1; item <= 8; ++item)
        for (int k = 0; k < 23; ++k) {
            std::size_t at = ((15 + item - 1) * 80 + 30 + k) * 2;
            cells[at] = std::uint8_t(labels[item - 1][k]);
            cells[at + 1] = item == 1 ? highlight : plain_label;
        }
    return cells;
}

void ExpectRegister(const Shot& s, int index, std::array<int, 3> rgb) {
    EXPECT_EQ(s.Register(index), rgb) << "register " << index;
}

TEST(E2eMenu, RevealEndsOnTheMenuWithItemOneHighlighted) {
    e2e::Sandbox box;
    // The menu waits for a key at the start of an animation step, whose sparkle shows until the
    // next retrace: the shot comes after it.
    std::string script = e2e::ToMenu() + Wait(100) + TakeShot("menu");
    // Later shots, while the pulse swings.
    for (int i = 0; i < 6; ++i) script += Wait(700) + TakeShot("pulse" + std::to_string(i));
    e2e::Outcome run = box.Run({.script = script + std::string(e2e::quit_script)});
    ASSERT_EQ(run.exit_code, 0) << run.err;

    std::optional<Shot> menu = e2e::ReadShot(run, "menu");
    ASSERT_TRUE(menu);
    std::array<std::uint8_t, 4000> expected = ExpectedMenu();
    for (int row = 1; row <= 24; ++row)
        for (int column = 1; column <= 80; ++column) {
            std::size_t at = ((row - 1) * 80 + column - 1) * 2;
            ASSERT_EQ(menu->Char(column, row), expected[at]) << "char at " << column << "," << row;
            ASSERT_EQ(menu->Attr(column, row), expected[at + 1])
                << "attribute at " << column << "," << row;
        }
    EXPECT_EQ(CellText(*menu, 1, 25, 79), status_line);
    for (int column = 1; column <= 79; ++column)
        EXPECT_EQ(menu->Attr(column, 25), status_colour) << "status line column " << column;
    EXPECT_EQ(menu->Char(80, 25), ' ');
    EXPECT_EQ(menu->Attr(80, 25), 0x01);

    ExpectRegister(*menu, 2, {21, 21, 21});
    ExpectRegister(*menu, 3, {0, 0, 0});
    ExpectRegister(*menu, 4, {42, 0, 0});
    std::set<int> levels;
    for (int i = 0; i < 6; ++i) {
        std::optional<Shot> s = e2e::ReadShot(run, "pulse" + std::to_string(i));
        ASSERT_TRUE(s);
        std::array<int, 3> r1 = s->Register(1);
        EXPECT_EQ(r1[0], r1[1]) << "shot " << i;
        EXPECT_GE(r1[0], 40) << "shot " << i;
        EXPECT_LE(r1[0], 60) << "shot " << i;
        EXPECT_EQ(r1[2], 11) << "shot " << i;
        levels.insert(r1[0]);
        EXPECT_EQ(HighlightedItem(*s), 1);
        ExpectRegister(*s, 2, {21, 21, 21});
        ExpectRegister(*s, 4, {42, 0, 0});
    }
    EXPECT_GE(levels.size(), 3u) << "register 1 does not pulse";
}

struct ReadyCase {
    const char* name;
    std::vector<std::string> args;
    int tolerance_ms;  // with the set-up first, the intro key falls elsewhere in its frame
};

class E2eMenuReady : public testing::TestWithParam<ReadyCase> {};

// `wait keys` after the intro's key ends at the menu's first look for the next key: the machine
// time e2e::MenuReadyMs gives, the look at which a key pressed at the old fixed landmarks
// (6180 ms + intro_ms) was taken. A script that ends there runs on 60 s, so the recording's
// length tells when.
TEST_P(E2eMenuReady, ScriptWaitForKeysEndsWhereTheMenuFirstLooksForAKey) {
    const ReadyCase& c = GetParam();
    e2e::Sandbox box;
    e2e::Outcome run = box.Run({.args = c.args, .script = e2e::ToMenu(c.args), .audio = true});
    ASSERT_EQ(run.exit_code, 124) << run.err;
    EXPECT_EQ(run.err, "script ended\n");
    std::optional<std::vector<std::int16_t>> samples = e2e::WavSamples(run.audio);
    ASSERT_TRUE(samples);
    const double answered_ms = double(samples->size()) / 2 / 44.1 - 60'000;
    EXPECT_NEAR(answered_ms, e2e::MenuReadyMs(c.args), c.tolerance_ms);
    const double old_landmark_ms = e2e::IntroKeyMs(c.args) + 6180 + e2e::intro_ms - 2500;
    EXPECT_GT(answered_ms, old_landmark_ms);
    EXPECT_LT(answered_ms, old_landmark_ms + e2e::menu_step_ms);
}

INSTANTIATE_TEST_SUITE_P(Runs, E2eMenuReady,
                         testing::Values(ReadyCase{"straight", {}, 1},
                                         ReadyCase{"after_the_sound_setup", {"-S"}, 10}),
                         [](const testing::TestParamInfo<ReadyCase>& c) {
                             return std::string(c.param.name);
                         });

TEST(E2eMenu, ScriptWaitForKeysFailsWithOneLineWhenTheProgramTakesNone) {
    // The intro's fade and the reveal take 6 s without a look at the keyboard.
    e2e::Sandbox box;
    e2e::Outcome run = box.Run(
        {.script = e2e::ThroughIntro() + "wait keys 1000\n" + std::string(e2e::quit_script)});
    EXPECT_EQ(run.exit_code, 124);
    EXPECT_EQ(run.err, "orlek2: script line 3: the program did not ask for a key within 1000 ms\n");
    EXPECT_TRUE(run.leftovers.empty()) << "left behind: " << run.leftovers.front();
}

TEST(E2eMenu, ShotTextShowsTheLabelsAsUtf8AndThePictureIsFullSize) {
    e2e::Sandbox box;
    e2e::Outcome run =
        box.Run({.script = e2e::ToMenu() + TakeShot("menu") + std::string(e2e::quit_script)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::optional<Shot> menu = e2e::ReadShot(run, "menu");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->rows.size(), 25u);
    for (int item = 1; item <= 8; ++item) {
        const std::string& row = menu->rows[15 + item - 1];
        // Columns 1 to 30 of the label rows are blank, so the label starts at byte 30.
        EXPECT_EQ(row.substr(0, 30), std::string(30, ' ')) << "row " << 15 + item;
        EXPECT_EQ(row.substr(30, 23), labels[item - 1]) << "row " << 15 + item;
    }
    EXPECT_EQ(menu->rows[24].substr(0, 79), status_line);
    // The art's half and full blocks (220, 223, 219) come out as their Unicode characters.
    std::string art;
    for (int r = 0; r < 15; ++r) art += menu->rows[r];
    EXPECT_NE(art.find("\u2584"), std::string::npos);
    EXPECT_NE(art.find("\u2580"), std::string::npos);
    EXPECT_NE(art.find("\u2588"), std::string::npos);
    EXPECT_EQ(e2e::PngSize(run.shots / "menu.png"), (std::pair{720, 400}));
}

TEST(E2eMenu, UpAtTheFirstItemAndDownAtTheLastChangeNothing) {
    e2e::Sandbox box;
    std::string script = e2e::ToMenu() + "key Up\n" + Wait(300) + TakeShot("up") +
                         "key Down Down Down Down Down Down Down\n" + Wait(300) + TakeShot("last") +
                         "key Down\n" + Wait(300) + TakeShot("beyond");
    e2e::Outcome run = box.Run({.script = script + std::string(e2e::quit_script)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::optional<Shot> up = e2e::ReadShot(run, "up"), last = e2e::ReadShot(run, "last"),
                        beyond = e2e::ReadShot(run, "beyond");
    ASSERT_TRUE(up && last && beyond);
    EXPECT_EQ(HighlightedItem(*up), 1);
    EXPECT_EQ(HighlightedItem(*last), 8);
    EXPECT_EQ(HighlightedItem(*beyond), 8);
    for (int item = 1; item <= 7; ++item)
        EXPECT_EQ(beyond->Attr(31, 15 + item), plain_label) << "item " << item;
    // Nothing else moved: rows 1 to 24 are the same before and after the extra Down.
    EXPECT_TRUE(
        std::equal(last->text.begin(), last->text.begin() + 24 * 160, beyond->text.begin()));
}

TEST(E2eMenu, KeyReleasedBeforeThePortIsReadDoesNothing) {
    // A 10 ms tap inside the menu's 150 ms delay: the character is there when the menu looks,
    // but port 0x60 already holds the release code. A whole key press afterwards does move.
    constexpr int tap_ms = first_sparkle_ms + 40;
    e2e::Sandbox box;
    std::string script = e2e::ThroughIntro() + Wait(tap_ms - e2e::through_intro_ms) +
                         "hold Down 10\n" + Wait(400) + TakeShot("tapped") + "key Down\n" +
                         Wait(300) + TakeShot("pressed");
    e2e::Outcome run = box.Run({.script = script + std::string(e2e::quit_script)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::optional<Shot> tapped = e2e::ReadShot(run, "tapped"),
                        pressed = e2e::ReadShot(run, "pressed");
    ASSERT_TRUE(tapped && pressed);
    EXPECT_EQ(HighlightedItem(*tapped), 1);
    // Exactly one step: the tap left no character behind for the press to act on twice.
    EXPECT_EQ(HighlightedItem(*pressed), 2);
}

// With flashing off the highlight stays steady. The options dialog that switches it off is
// not there yet, so the menu runs in this process with the option set beforehand.
TEST(E2eMenu, FlashingOffKeepsRegisterOneSteadyAndTheSparkleRuns) {
    e2e::Sandbox box;
    // Without the start-up's fade and the intro the reveal ends that much earlier.
    const int shift_ms = int(64 * e2e::frame_ms + e2e::intro_ms);
    std::string script;
    int at = 0;
    std::vector<std::string> sparkle_shots;
    for (int step = 0; step < 2; ++step) {
        int centre = first_sparkle_ms - shift_ms + int(step * e2e::menu_step_ms);
        for (int t = centre - 24; t <= centre + 24; t += 3) {
            std::string name = "sparkle-" + std::to_string(t);
            script += Wait(t - at) + TakeShot(name);
            sparkle_shots.push_back(name);
            at = t;
        }
    }
    script += Wait(700) + TakeShot("steady") + Wait(1500) + TakeShot("later") +
              std::string(e2e::quit_script);

    std::filesystem::path dir = box.Directory("in-process");
    std::filesystem::path script_file = dir / "flashing-off.txt";
    { std::ofstream(script_file) << script; }
    setenv("ORLEK_FRONTEND", "headless", 1);
    setenv("ORLEK_SCRIPT", script_file.c_str(), 1);
    setenv("ORLEK_SHOTS", dir.c_str(), 1);
    setenv("ORLEK_CLOCK", "12:00:00", 1);
    char name[] = "orlek2";
    char* argv[] = {name, nullptr};
    int code = frontend::Run(1, argv, [] {
        content::CurrentOptions() = content::Options{0, 3, 1};
        shell::ResetMainMenu();
        shell::TakeMenuBuffer();
        shell::RunMainMenu();
        shell::FreeMenuBuffer();
        pc::terminal::NewScreen();  // nothing of the menu's console text for this test's stdout
    });
    for (const char* v : {"ORLEK_FRONTEND", "ORLEK_SCRIPT", "ORLEK_SHOTS", "ORLEK_CLOCK"})
        unsetenv(v);
    content::CurrentOptions() = content::Options{};
    ASSERT_EQ(code, 0);

    e2e::Outcome shots;
    shots.shots = dir;
    std::set<int> sparkle_columns;
    for (const std::string& n : sparkle_shots) {
        std::optional<Shot> s = e2e::ReadShot(shots, n);
        ASSERT_TRUE(s) << n;
        ExpectRegister(*s, 1, {63, 63, 11});
        for (int column = 1; column <= 80; ++column)
            if (s->Attr(column, 25) == 0x2F) sparkle_columns.insert(column);
    }
    for (const char* n : {"steady", "later"}) {
        std::optional<Shot> s = e2e::ReadShot(shots, n);
        ASSERT_TRUE(s) << n;
        ExpectRegister(*s, 1, {63, 63, 11});
        EXPECT_EQ(HighlightedItem(*s), 1);
    }
    // One sparkle per animation step, each a column further along the banner.
    ASSERT_EQ(sparkle_columns.size(), 2u) << "the sparkle did not run";
    EXPECT_EQ(*sparkle_columns.rbegin() - *sparkle_columns.begin(), 1);
    EXPECT_GE(*sparkle_columns.begin(), 9);
}

}  // namespace

// The quit dialog and the shut-down, end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <set>
#include <string>

#include "assets/credits.h"
#include "assets/scroller.h"
#include "pc/vga.h"
#include "support/e2e.h"

namespace {

using e2e::TakeShot;
using e2e::Wait;

using e2e::Shot;

// One wording of the dialog. Question strings are 34 characters wide and answers 10, blanks
// included, because SetShown compares them with whole runs of cells.
struct QuitSet {
    std::string_view question, left, right;
};
// SetShown searches these in order. The padding is part of each text, so trimming a string would
// stop it from ever matching.
constexpr std::array<QuitSet, 4> offered_sets = {{
    {"        Orlek of the Vyrn         ", "  Sucks   ", "  Rulez   "},
    {" You think you can easly quit?! =E", "  Yeph    ", "  Nope    "},
    {"      You tired already? =E       ", "  Yees!   ", " No! =E   "},
    {"         You wanna die in         ", "  Glory   ", "  Pain    "},
}};
// Outer edges of the box, frame included, counted from 1 like all cell positions here: 37 columns
// by 5 rows.
constexpr int box_left = 25, box_right = 61, box_top = 10, box_bottom = 14;
// First cells of the two answers. Each is 10 wide, so they cover columns 29 to 38 and 49 to 58 of
// row 13.
constexpr int answer_row = 13, left_column = 29, right_column = 49;
// Attributes of the answer cells. The selected one draws with colour 1, which is why the dialog
// test also looks at DAC register 1.
constexpr std::uint8_t selected = 0x01, unselected = 0x08;

std::string CellText(const Shot& s, int column, int row, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c) text += char(s.Char(c, row));
    return text;
}

bool InBox(int column, int row) {
    return column >= box_left && column <= box_right && row >= box_top && row <= box_bottom;
}

// The set a dialog shot shows; its question, answers and their places must match one set.
std::optional<QuitSet> SetShown(const Shot& s) {
    // All three texts must come from the same entry, so a question shown with another set's
    // answers gives nullopt.
    for (const QuitSet& set : offered_sets)
        if (CellText(s, 26, 11, 34) == set.question && CellText(s, 29, 13, 10) == set.left &&
            CellText(s, 49, 13, 10) == set.right)
            return set;
    return std::nullopt;
}

// Same text memory, apart from the sparkle: its cell on the status line is white for a frame.
bool SameScreenApartFromSparkle(const Shot& a, const Shot& b) {
    // Text memory alternates character and attribute bytes, so odd offsets from the start of row
    // 25 on are the status line's attributes.
    for (std::size_t i = 0; i < a.text.size(); ++i) {
        bool status_attribute = i >= 24 * pc::vga::text_row_bytes && i % 2 == 1;
        // Either shot may have caught the sparkle, so 0x2F on one side is enough to excuse the
        // cell's colour. Its character byte is still compared.
        if (status_attribute && (a.text[i] == 0x2F || b.text[i] == 0x2F)) continue;
        if (a.text[i] != b.text[i]) return false;
    }
    return true;
}

// Item n stands on row 15 + n, so items 1 to 8 are rows 16 to 23. Gives 0 when none is highlighted
// and -1 when several are, so a comparison with an item number also proves that it is the only
// one.
int HighlightedItem(const Shot& s) {
    int found = 0;
    for (int item = 1; item <= 8; ++item)
        if (s.Attr(31, 15 + item) == 0x16) found = found ? -1 : item;
    return found;
}

TEST(E2eQuit, EscOpensTheDialogOverTheRedMenuAndLeftRightMoveTheSelection) {
    e2e::Sandbox box;
    // Every shot depends on the keys before it. The final Enter falls on the left answer, which
    // quits, so no quit_script is appended.
    std::string script = e2e::ToMenu() + TakeShot("menu") + "key Esc\n" +
                         Wait(e2e::dialog_ready_ms) + TakeShot("dialog") + "key Right\n" +
                         Wait(100) + TakeShot("right") + "key Left\n" + Wait(100) +
                         TakeShot("left") + "key Left\n" + Wait(100) + TakeShot("left-again") +
                         "key Enter\n" + Wait(3000);
    e2e::Outcome run = box.Run({.script = script});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::optional<Shot> menu = e2e::ReadShot(run, "menu"), dialog = e2e::ReadShot(run, "dialog");
    ASSERT_TRUE(menu && dialog);

    // Outside the box the dialog recolours the menu but keeps its characters. ASSERT stops at the
    // first bad cell; otherwise a missing recolour could report all 1815 cells around the 37 by 5
    // box.
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= pc::vga::text_columns; ++column) {
            if (InBox(column, row)) continue;
            ASSERT_EQ(dialog->Attr(column, row), 0x04) << column << "," << row;
            ASSERT_EQ(dialog->Char(column, row), menu->Char(column, row)) << column << "," << row;
        }
    // Code page 437 line drawing: single-line corners and sides (179), with double lines (205)
    // along the top and bottom.
    EXPECT_EQ(dialog->Char(box_left, box_top), 218);
    EXPECT_EQ(dialog->Char(box_right, box_top), 191);
    EXPECT_EQ(dialog->Char(box_left, box_bottom), 192);
    EXPECT_EQ(dialog->Char(box_right, box_bottom), 217);
    for (int c = box_left + 1; c < box_right; ++c) {
        EXPECT_EQ(dialog->Char(c, box_top), 205);
        EXPECT_EQ(dialog->Char(c, box_bottom), 205);
    }
    for (int r = box_top + 1; r < box_bottom; ++r) {
        EXPECT_EQ(dialog->Char(box_left, r), 179);
        EXPECT_EQ(dialog->Char(box_right, r), 179);
        EXPECT_EQ(dialog->Attr(box_left, r), 0x0C);
    }
    EXPECT_EQ(dialog->Attr(box_left, box_top), 0x0C);
    ASSERT_TRUE(SetShown(*dialog)) << CellText(*dialog, 26, 11, 34);
    EXPECT_EQ(dialog->Attr(26, 11), 0x0F);
    EXPECT_EQ(dialog->Attr(left_column, answer_row), unselected);
    // The dialog opens on the right answer, the one that stays, so a bare Enter does not quit.
    EXPECT_EQ(dialog->Attr(right_column, answer_row), selected);
    EXPECT_EQ(dialog->Register(0), (std::array<int, 3>{0, 0, 0}));
    // Equal red and green without blue is a yellow tone. Its brightness pulses, so only a lower
    // bound can be checked.
    std::array<int, 3> r1 = dialog->Register(1);
    EXPECT_EQ(r1[0], r1[1]);
    EXPECT_GE(r1[0], 20);
    EXPECT_EQ(r1[2], 0);

    // Right with the right answer selected changes nothing; Left moves; Left again stays.
    struct Expect {
        const char* shot;
        std::uint8_t left, right;
    };
    for (Expect e : {Expect{"right", unselected, selected}, Expect{"left", selected, unselected},
                     Expect{"left-again", selected, unselected}}) {
        std::optional<Shot> s = e2e::ReadShot(run, e.shot);
        ASSERT_TRUE(s) << e.shot;
        EXPECT_EQ(s->Attr(left_column, answer_row), e.left) << e.shot;
        // Checking the last cell as well as the first shows that the highlight covers the answer's
        // full 10 cells.
        EXPECT_EQ(s->Attr(left_column + 9, answer_row), e.left) << e.shot;
        EXPECT_EQ(s->Attr(right_column, answer_row), e.right) << e.shot;
        EXPECT_EQ(s->Attr(right_column + 9, answer_row), e.right) << e.shot;
    }
}

// Keys go into the script's `key` command as they stand, separated by blanks, and are pressed once
// the dialog takes keys.
struct AnswerCase {
    const char* keys;
    bool quits;
};

// googletest finds this through argument-dependent lookup, so it has to stay in the struct's
// namespace. Without it a failure would print the struct's raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.keys;
}

class E2eQuitAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(E2eQuitAnswer, OnlyTheLeftAnswerWithEnterQuits) {
    e2e::Sandbox box;
    std::string script = e2e::ToMenu() + "key Esc\n" + e2e::WaitKeys() + "key " + GetParam().keys +
                         "\n" + Wait(1500) + TakeShot("after");
    // A run that stayed still has to quit.
    e2e::Outcome run = box.Run({.script = script + std::string(e2e::quit_script)});
    // This holds in both cases, since quit_script ends the runs that stayed. Only the shot tells
    // whether the answer itself quit.
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::optional<Shot> after = e2e::ReadShot(run, "after");
    if (GetParam().quits) {
        ASSERT_TRUE(after);
        EXPECT_TRUE(std::equal(after->dac.begin(), after->dac.end(), assets::scroller_palette))
            << "the end scroller is not running 1.5 s after the quit";
    } else {
        ASSERT_TRUE(after) << "the run ended";
        // The menu was left on its first entry, so exactly that entry must be highlighted again.
        EXPECT_EQ(HighlightedItem(*after), 1);
        EXPECT_NE(after->Attr(1, 1), 0x04) << "the dialog's red screen is still there";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, E2eQuitAnswer,
                         testing::Values(AnswerCase{"Esc", false}, AnswerCase{"Enter", false},
                                         AnswerCase{"Left Esc", false},
                                         AnswerCase{"Left Right Enter", false},
                                         AnswerCase{"Left Enter", true}),
                         [](const auto& test) {
                             // Test names may hold only letters, digits and underscores, so "Left
                             // Esc" becomes "Left_Esc".
                             std::string name = test.param.keys;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(E2eQuit, CancelRestoresTheExactMenuScreenAndFlashesRegisterZeroWhite) {
    e2e::Sandbox box;
    // Moving to the second entry first tells a restored menu from one drawn afresh, which would
    // highlight the first.
    std::string script = e2e::ToMenu() + "key Down\n" + Wait(300) + TakeShot("before") +
                         "key Esc\n" + e2e::WaitKeys() + "hold Esc 50\n" + Wait(10) +
                         TakeShot("flash0");
    // Shots follow flash0 at 150, 300, 450 and 600 ms. The restored one comes 900 ms after the
    // last of them, when register 0 must be black again.
    for (int i = 1; i <= 4; ++i) script += Wait(150) + TakeShot("flash" + std::to_string(i));
    script += Wait(900) + TakeShot("restored");
    e2e::Outcome run = box.Run({.script = script + std::string(e2e::quit_script)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::optional<Shot> before = e2e::ReadShot(run, "before"),
                        restored = e2e::ReadShot(run, "restored");
    ASSERT_TRUE(before && restored);
    EXPECT_EQ(HighlightedItem(*before), 2);
    EXPECT_TRUE(SameScreenApartFromSparkle(*before, *restored));
    EXPECT_EQ(restored->Register(0), (std::array<int, 3>{0, 0, 0}));

    // The flash: grey levels only, falling from near white.
    int last = 64;
    for (int i = 0; i <= 4; ++i) {
        std::optional<Shot> s = e2e::ReadShot(run, "flash" + std::to_string(i));
        ASSERT_TRUE(s);
        std::array<int, 3> r0 = s->Register(0);
        EXPECT_EQ(r0[0], r0[1]) << "flash" << i;
        EXPECT_EQ(r0[1], r0[2]) << "flash" << i;
        // Each shot must be strictly darker than the one before. The starting value 64 is one
        // above the highest 6-bit level, so the first shot passes whatever it holds.
        EXPECT_LT(r0[0], last) << "flash" << i;
        if (i == 0) {
            EXPECT_GE(r0[0], 55) << "a white flash";
        }
        last = r0[0];
        // The text is already back while the flash still fades; only the palette differs from the
        // final screen.
        EXPECT_TRUE(SameScreenApartFromSparkle(*before, *s)) << "flash" << i;
    }
    // The fifth shot must still be above black, so the fade has to last more than 600 ms.
    EXPECT_GT(last, 0);
}

// Makes a whole run at the given time of day, quits through the left answer and returns the
// question shown. It uses EXPECT because googletest's ASSERT macros need a function returning
// void; failures come back as text instead.
std::string DialogQuestion(e2e::Sandbox& box, const std::string& clock) {
    std::string script = e2e::ToMenu() + "key Esc\n" + e2e::WaitKeys() + TakeShot("dialog") +
                         "key Left Enter\n" + Wait(3000);
    e2e::Outcome run = box.Run({.script = script, .clock = clock});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::optional<Shot> dialog = e2e::ReadShot(run, "dialog");
    if (!dialog) return "no shot";
    std::optional<QuitSet> set = SetShown(*dialog);
    // The caller looks for the word "unknown", so this prefix must stay in step with its check.
    return set ? std::string(set->question) : "unknown: " + CellText(*dialog, 26, 11, 34);
}

TEST(E2eQuit, DialogsOfTheSameClockTickAskTheSameQuestion) {
    e2e::Sandbox box;
    std::set<std::string> questions;
    // Each time is run twice and must give the same question. With five times and four sets at
    // least two times share a question, so the test asks only for two different ones overall.
    for (const char* clock : {"12:00:00", "07:30:15", "23:59:30", "00:00:01", "16:45:09"}) {
        std::string first = DialogQuestion(box, clock);
        EXPECT_EQ(DialogQuestion(box, clock), first) << "clock " << clock;
        EXPECT_EQ(first.find("unknown"), std::string::npos) << first;
        questions.insert(first);
    }
    EXPECT_GE(questions.size(), 2u) << "the question does not depend on the time of day";
}

// Closing lines as the terminal shows them: 60 columns each, an empty line before the last.
std::vector<std::string> ExpectedClosing() {
    // Pads to the 60 columns printed. The empty line further down is left unpadded because it is
    // expected to hold nothing at all.
    auto pad = [](std::string_view line) {
        std::string s(line);
        s.resize(60, ' ');
        return s;
    };
    return {pad(assets::closing_line_1),
            pad(assets::closing_line_2),
            pad(assets::closing_line_3),
            pad(assets::closing_line_4),
            pad(assets::closing_line_5),
            "",
            pad(" Thanx to all writers... Watch out for OTV#3 ! ")};
}

// Foreground of each of the 60 positions: three runs of colours.
std::vector<int> Runs(int a, int na, int b, int nb, int c) {
    // Parentheses matter here: they build `na` copies of `a`, where braces would build a list of
    // two numbers. Runs(97, 3, 37, 5, 90) gives 3 times 97, 5 times 37 and 90 for the remaining
    // 52.
    std::vector<int> v(na, a);
    v.insert(v.end(), nb, b);
    v.resize(60, c);
    return v;
}

// The arguments of a run and the command line that the restored screen must show for them.
struct ShutdownCase {
    std::vector<std::string> args;
    const char* prompt;  // row 1 of the DOS screen
};

void PrintTo(const ShutdownCase& c, std::ostream* os) {
    *os << e2e::CaseName(c.args);
}

class E2eShutdown : public testing::TestWithParam<ShutdownCase> {};

TEST_P(E2eShutdown, QuitScrollsTheDosScreenBackAndPrintsTheClosingMessage) {
    // The run ends right after the last scroll step; shots every 5 ms around that moment, the
    // last one taken shows the screen as it is handed back.
    const int left_ms = e2e::MenuReadyMs(GetParam().args) + e2e::dialog_ready_ms;
    // These sums mirror the script below and count 200 ms for each key, so Enter falls 200 ms
    // after Left. Changing a wait in one place means changing the other.
    const int enter_ms = left_ms + 200;
    const int esc_ms = enter_ms + 200 + e2e::scroller_esc_ms;
    const int end_ms = esc_ms + int(e2e::esc_to_end_ms);
    // The wait after Esc is 200 ms short of dialog_ready_ms because the key press has already used
    // that time.
    std::string script = TakeShot("start") + e2e::ToMenu(GetParam().args) + "key Esc\n" +
                         Wait(e2e::dialog_ready_ms - 200) + "key Left Enter\n" + e2e::AfterQuit();
    // Script time once the Esc that ends the scroller has been pressed; the waits below are
    // measured from here.
    int at = esc_ms + 200;
    std::vector<std::string> window;
    // 41 shots, from 100 ms before the expected end to 100 ms after it. The names carry the time,
    // so a failure shows when its shot was taken.
    for (int t = end_ms - 100; t <= end_ms + 100; t += 5) {
        window.push_back("end-" + std::to_string(t));
        script += Wait(t - at) + TakeShot(window.back());
        at = t;
    }
    e2e::Sandbox box;
    e2e::Outcome run = box.Run({.args = GetParam().args, .script = script});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The message is evaluated only on failure, when the list has an element, so front() is not
    // called on an empty one.
    EXPECT_TRUE(run.leftovers.empty()) << "left behind: " << run.leftovers.front();

    std::optional<Shot> last;
    std::string last_name;
    // Shots due after the run's end do not exist, so the last one found is at most about 5 ms
    // older than the exit.
    for (const std::string& name : window)
        if (auto s = e2e::ReadShot(run, name)) last = s, last_name = name;
    ASSERT_TRUE(last) << "the run ended before the shut-down's window";
    // If even the final shot exists, the run outlasted the window and no shot can be taken for the
    // screen at the end.
    ASSERT_NE(last_name, window.back()) << "the run went on past the shut-down's window";
    // The prompt with the command line as typed, the cursor's empty line under it.
    std::string prompt = GetParam().prompt;
    // Rows are read at full width, so the padding also proves that nothing follows the prompt on
    // its line.
    prompt.resize(pc::vga::text_columns, ' ');
    EXPECT_EQ(last->rows[0], prompt) << "at " << last_name;
    for (int row = 2; row <= 25; ++row)
        EXPECT_EQ(last->rows[row - 1], std::string(pc::vga::text_columns, ' ')) << "row " << row;
    // Odd bytes are attributes; all must be 0x07, the usual grey on black, even under blank cells.
    for (int i = 1; i < pc::vga::text_screen_bytes; i += 2)
        ASSERT_EQ(last->text[i], 0x07) << "attribute byte " << i;
    // Without a set-up the first shot comes before anything touched the screen.
    if (GetParam().args.empty()) {
        std::optional<Shot> start = e2e::ReadShot(run, "start");
        ASSERT_TRUE(start);
        EXPECT_EQ(last->text, start->text);
    }

    std::vector<std::string> lines = e2e::Lines(run.out);
    // Text and colours are compared separately: the wording without escape sequences here, the
    // colours from the raw lines below.
    std::vector<std::string> plain;
    for (const auto& l : lines) plain.push_back(e2e::StripAnsi(l));
    EXPECT_EQ(plain, ExpectedClosing());
    // Must stop the test on failure, since the checks below index up to lines[6].
    ASSERT_EQ(lines.size(), 7u);
    // The first five lines share one colour pattern. The empty sixth has no colours to check, and
    // the last has a pattern of its own.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(e2e::Foregrounds(lines[i]), Runs(97, 3, 37, 5, 90)) << "line " << i + 1;
    EXPECT_EQ(e2e::Foregrounds(lines[6]), Runs(97, 6, 91, 14, 31));
}

// Covers a plain start, one option, and upper-case and further options, which the prompt must
// repeat exactly as typed.
INSTANTIATE_TEST_SUITE_P(Arguments, E2eShutdown,
                         testing::Values(ShutdownCase{{}, "C:\\ORLEK>orlek2"},
                                         ShutdownCase{{"-s"}, "C:\\ORLEK>orlek2 -s"},
                                         ShutdownCase{{"-S", "-?"}, "C:\\ORLEK>orlek2 -S -?"}),
                         [](const auto& test) { return e2e::CaseName(test.param.args); });

}  // namespace

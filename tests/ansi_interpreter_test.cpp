// The ANSI interpreter: byte sequences against the cells, attributes and cursor they leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ansi/interpreter.h"
#include "ansi/music.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/text.h"
#include "support/e2e.h"
#include "support/machine.h"

namespace {

namespace console = screen::console;
using namespace std::string_literals;

// Cells that a case must leave alone are checked as '.' in this attribute. A case's default
// attribute is 0x08, so even a '.' written with that attribute would differ from an untouched one.
constexpr std::uint8_t background = 0x07;  // the '.' cells every case starts on

// Reads the character byte of a cell. Column and row count from 1, as the console's cursor does,
// and each cell takes two bytes, character then attribute: column 78 of row 5 is cell 4 * 80 + 77
// = 397, so its character is at byte 794. Nothing checks the range, so callers must stay within 80
// by 25.
std::uint8_t Char(int column, int row) {
    return screen::TextScreen()[((row - 1) * pc::vga::text_columns + column - 1) * 2];
}
// The attribute byte follows its character, hence the extra 1: column 78 of row 5 has it at byte
// 795. The high four bits hold the background (with the blink bit on top) and the low four the
// text colour.
std::uint8_t Attr(int column, int row) {
    return screen::TextScreen()[((row - 1) * pc::vga::text_columns + column - 1) * 2 + 1];
}

// Gives the whole screen a known content that is not blank, so a test can tell a cell the
// interpreter erased to ' ' from one it never touched.
void FillScreen() {
    // 2000 is 80 columns by 25 rows. The cases that check the whole screen count on the same
    // number.
    for (int i = 0; i < 2000; ++i) {
        screen::TextScreen()[i * 2] = '.';
        screen::TextScreen()[i * 2 + 1] = background;
    }
}

// Fixture for both the table of cases and the comparison with real art. The interpreter carries
// its state from one call to the next, so each test has to start from a reset one.
class AnsiTest : public ::testing::Test {
protected:
    // FillScreen comes last so that the pattern stands whatever the resets before it do to the
    // screen.
    void SetUp() override {
        testing_support::ResetAll();
        // An unfinished sequence is kept between calls, as split_sequence_continues needs. Without
        // this reset, a test that stopped halfway through a sequence could change what the next
        // one reads.
        ansi::ResetAnsiInterpreter();
        // Music can also be split over calls, and its letters are swallowed rather than shown, so
        // a tune left open by one test could eat the text of the next.
        ansi::ResetAnsiMusic();
        FillScreen();
    }
};

// Cells from (column, row) on, in reading order, hold `text` in `attr`.
struct Cells {
    // Both count from 1. The text may run past column 80, in which case it goes on at column 1 of
    // the next row.
    int column, row;
    // One byte per cell, compared as stored, so control bytes that are shown as glyphs, such as
    // "\x1B", can be expected too.
    std::string text;
    // Holds for the whole text: cells that differ in attribute need entries of their own, as in
    // double_escape_shows_one, where the escape has 0x08 and the "A" after it 0x07.
    std::uint8_t attr;
};

// One row of the table, filled in by position, so the order of the fields matters and a new one
// belongs at the end. Fields left off the end of a row keep their defaults: a row that stops after
// end_row checks the cursor alone.
struct AnsiCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and made
    // only of letters, digits and underscores, or GoogleTest rejects it.
    const char* name;
    // Splitting the bytes over several strings tests that a sequence goes on across calls. A plain
    // literal ends at its first NUL when it becomes a std::string, so input with a NUL byte needs
    // the s suffix or an explicit length, as in repeat_char_zero_times.
    std::vector<std::string> calls;  // one InterpretAnsi call each
    int column = 1, row = 1;         // cursor before
    std::uint8_t attr = 0x08;        // console attribute the caller set
    // The cursor is always checked and counts from 1, so the defaults of 0 match no place on the
    // screen: each case has to give both.
    int end_column = 0, end_row = 0;
    // An int rather than a byte, so that -1 lies outside the attributes and 0x00 could still be
    // expected.
    int end_attr = -1;  // console attribute afterwards, -1 unchecked
    // Cells not listed here are not checked. Cases that care about the limits of a change
    // therefore list a '.' just outside it as well.
    std::vector<Cells> cells{};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnsiCase. Without it, a failing case would be described by a dump of the struct's bytes.
void PrintTo(const AnsiCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. AnsiTest already brings in ::testing::Test, which
// TestWithParam would bring in a second time. SetUp runs anew for each case.
class AnsiTable : public AnsiTest, public ::testing::WithParamInterface<AnsiCase> {};

// Places the cursor and attribute as a caller would, feeds the case's strings in order, then
// compares the cursor, the attribute if given, and the listed cells. All checks are EXPECT, so one
// wrong cell does not hide the others.
TEST_P(AnsiTable, LeavesTheExpectedCellsAndCursor) {
    const AnsiCase& c = GetParam();
    console::GotoXY(c.column, c.row);
    console::SetTextAttr(c.attr);
    // Nothing is reset between the calls: whatever the interpreter holds after one string is what
    // the next string meets.
    for (const std::string& call : c.calls) ansi::InterpretAnsi(call);
    EXPECT_EQ(console::WhereX(), c.end_column) << "cursor column";
    EXPECT_EQ(console::WhereY(), c.end_row) << "cursor row";
    if (c.end_attr >= 0) {
        EXPECT_EQ(console::TextAttr(), c.end_attr) << "console attribute";
    }
    for (const Cells& cells : c.cells) {
        // The position as a cell count from 0, which lets the text run over the end of a row. From
        // column 79 of row 24 it is 23 * 80 + 78 = 1918.
        int at = (cells.row - 1) * pc::vga::text_columns + cells.column - 1;
        // The start and the length together must stay within the screen's 2000 cells: 82 cells
        // from 1918 end at 1999, the last one.
        for (std::size_t i = 0; i < cells.text.size(); ++i, ++at) {
            // Turns the count back into a place counted from 1: 1920 gives column 1 (1920 % 80 +
            // 1) of row 25 (1920 / 80 + 1).
            int column = at % pc::vga::text_columns + 1, row = at / pc::vga::text_columns + 1;
            // The cast matters where char is signed: a text byte of 0x80 or more would otherwise
            // be negative and never equal the screen's byte.
            EXPECT_EQ(Char(column, row), std::uint8_t(cells.text[i]))
                << "char at " << column << "," << row;
            EXPECT_EQ(Attr(column, row), cells.attr) << "attr at " << column << "," << row;
        }
    }
}

// Parentheses, not braces: with braces the compiler would take the count and the character as a
// list of two characters. The count must not be negative, since the cast would make it huge.
std::string Repeat(char ch, int n) {
    return std::string(std::size_t(n), ch);
}

// An AVATAR pattern longer than the argument buffer: length byte 254 (255 pattern bytes, the
// first 198 of them kept), then the count 2, then text.
std::string LongPattern() {
    // The length byte is one less than the pattern's length, as avatar_pattern shows, where \x01
    // announces the two bytes "ab".
    std::string s = "\x16\x19\xFE";
    // The 57 '#' bytes past the first 198 must be read but never shown. Were they not all
    // consumed, a '#' would be taken for the count; were more of them kept, they would turn up
    // between the two copies.
    for (int i = 0; i < 255; ++i) s += char(i < 198 ? 'a' + i % 26 : '#');
    // The Z shows that the interpreter is back to plain text right after the count.
    return s + "\x02Z";
}
// What LongPattern must leave on the screen: 2 * 198 + 1 = 397 cells. From column 1 of row 1 that
// is four full rows and 77 cells, so the case expects the cursor at column 78 of row 5.
std::string LongPatternOutput() {
    std::string kept;
    // The same formula as in LongPattern, and the two must change together. The last kept letter
    // is 'p' (197 % 26 = 15), and the second copy starts again at 'a', so a copy cut at another
    // length would show.
    for (int i = 0; i < 198; ++i) kept += char('a' + i % 26);
    return kept + kept + "Z";
}

// Parameters are 8-bit: 287 acts as 31 (red), and 200 back from column 10 gives 66, while 100 back
// gives 166, off the screen, so the cursor stays. Reverse swaps the colours but leaves bright with
// the text: 0x1E becomes 0x69. AVATAR areas give rows and columns less one: \x01\x02 covers 2 by 3
// cells. Some literals are split in two, as in "\x01" "ab", because a hex escape takes every hex
// digit that follows it.
INSTANTIATE_TEST_SUITE_P(
    Ansi, AnsiTable,
    ::testing::Values(
        // --- text, colours and SGR ---
        AnsiCase{"text_before_colour_uses_callers_attribute",
                 {"ab"},
                 1,
                 1,
                 0x08,
                 3,
                 1,
                 0x08,
                 {{1, 1, "ab", 0x08}}},
        AnsiCase{"sgr_bright_yellow_on_blue",
                 {"\x1B[0m\x1B[1;33;44mA"},
                 1,
                 1,
                 0x08,
                 2,
                 1,
                 0x1E,
                 {{1, 1, "A", 0x1E}}},
        AnsiCase{"sgr_reverse_keeps_bright",
                 {"\x1B[0;1;33;44m\x1B[7mA"},
                 1,
                 1,
                 0x08,
                 2,
                 1,
                 0x69,
                 {{1, 1, "A", 0x69}}},
        AnsiCase{"sgr_empty_resets_to_grey",
                 {"\x1B[1;33;44m\x1B[mA"},
                 1,
                 1,
                 0x08,
                 2,
                 1,
                 0x07,
                 {{1, 1, "A", 0x07}}},
        AnsiCase{"sgr_conceal_keeps_bright", {"\x1B[0;1;33;44m\x1B[8m"}, 1, 1, 0x08, 1, 1, 0x08},
        AnsiCase{"sgr_blink_and_underline_blue", {"\x1B[0;5;4m"}, 1, 1, 0x08, 1, 1, 0x81},
        AnsiCase{"sgr_unknown_codes_ignored", {"\x1B[0;22;39;49;32m"}, 1, 1, 0x08, 1, 1, 0x02},
        AnsiCase{"sgr_parameters_wrap_at_256", {"\x1B[0;287m"}, 1, 1, 0x08, 1, 1, 0x04},
        // Parameter 10 takes what follows: "1;4" after nine ones makes it 14 and then 144.
        AnsiCase{"sgr_eleventh_parameter_folds_into_tenth",
                 {"\x1B[0;0;0;0;0;0;0;0;0;1;4;4m"},
                 1,
                 1,
                 0x08,
                 1,
                 1,
                 0x07},
        AnsiCase{"split_sequence_continues",
                 {"\x1B[1", ";31mR"},
                 1,
                 1,
                 0x07,
                 2,
                 1,
                 0x0C,
                 {{1, 1, "R", 0x0C}}},
        // --- broken sequences ---
        AnsiCase{"unknown_final_drops_sequence",
                 {"\x1B[?7h"},
                 1,
                 1,
                 0x08,
                 3,
                 1,
                 -1,
                 {{1, 1, "7h", 0x08}, {3, 1, ".", background}}},
        AnsiCase{"escape_then_letter_shows_both",
                 {"\x1Bx"},
                 1,
                 1,
                 0x08,
                 3,
                 1,
                 -1,
                 {{1, 1, "\x1Bx", 0x08}}},
        AnsiCase{"double_escape_shows_one",
                 {"\x1B\x1B[0mA"},
                 1,
                 1,
                 0x08,
                 3,
                 1,
                 0x07,
                 {{1, 1, "\x1B", 0x08}, {2, 1, "A", 0x07}}},
        AnsiCase{"escape_inside_csi_shows_it_and_restarts",
                 {"\x1B[12\x1B[1mA"},
                 1,
                 1,
                 0x07,
                 4,
                 1,
                 0x0B,
                 {{1, 1, "\x1B[", 0x07}, {3, 1, "A", 0x0B}}},
        // --- cursor ---
        AnsiCase{"cursor_forward_wraps_like_text",
                 {"\x1B[5C"},
                 78,
                 5,
                 0x1F,
                 3,
                 6,
                 -1,
                 {{78, 5, "     ", 0x1F}, {3, 6, ".", background}}},
        AnsiCase{"cursor_forward_300_is_44",
                 {"\x1B[300C"},
                 1,
                 1,
                 0x08,
                 45,
                 1,
                 -1,
                 {{1, 1, Repeat(' ', 44), 0x08}, {45, 1, ".", background}}},
        AnsiCase{"cursor_position", {"\x1B[10;20H"}, 3, 3, 0x08, 20, 10},
        AnsiCase{"cursor_position_f_defaults_to_home", {"\x1B[f"}, 3, 3, 0x08, 1, 1},
        AnsiCase{"cursor_position_off_screen_stays", {"\x1B[30;100H"}, 3, 3, 0x08, 3, 3},
        AnsiCase{"cursor_up_down_back", {"\x1B[2A\x1B[B\x1B[3D"}, 10, 10, 0x08, 7, 9},
        AnsiCase{"cursor_up_past_top_stays", {"\x1B[20A"}, 10, 10, 0x08, 10, 10},
        // 8-bit targets: row 20 + 240 wraps to row 4, which is on the screen.
        AnsiCase{"cursor_down_wraps_at_256", {"\x1B[240B"}, 10, 20, 0x08, 10, 4},
        AnsiCase{"cursor_back_wraps_at_256", {"\x1B[200D"}, 10, 20, 0x08, 66, 20},
        AnsiCase{"cursor_back_wrapped_off_screen_stays", {"\x1B[100D"}, 10, 20, 0x08, 10, 20},
        AnsiCase{"restore_before_save_stays", {"\x1B[u"}, 5, 6, 0x08, 5, 6},
        AnsiCase{"save_and_restore", {"\x1B[sabc\x1B[u"}, 5, 6, 0x08, 5, 6},
        AnsiCase{"tab_from_column_1_goes_to_8", {"\tx"}, 1, 2, 0x08, 9, 2, -1, {{8, 2, "x", 0x08}}},
        AnsiCase{"tab_from_column_8_goes_to_16", {"\t"}, 8, 2, 0x08, 16, 2},
        AnsiCase{"tab_from_column_72_breaks_line", {"\t"}, 72, 2, 0x08, 1, 3},
        AnsiCase{"backspace_cr_lf",
                 {"ab\x08"
                  "c\r\nd"},
                 5,
                 2,
                 0x08,
                 2,
                 3,
                 -1,
                 {{5, 2, "ac", 0x08}, {1, 3, "d", 0x08}}},
        AnsiCase{"text_at_row_25_scrolls",
                 {"\x1B[25;80Hab"},
                 1,
                 1,
                 0x1E,
                 2,
                 25,
                 -1,
                 {{80, 24, "a", 0x1E}, {1, 25, "b", 0x1E}, {2, 25, Repeat(' ', 79), 0x1E}}},
        // --- erasing, scrolling, inserting ---
        AnsiCase{"erase_display_below",
                 {"\x1B[J"},
                 79,
                 24,
                 0x1E,
                 79,
                 24,
                 -1,
                 {{78, 24, ".", background}, {79, 24, Repeat(' ', 82), 0x1E}}},
        AnsiCase{"erase_display_above",
                 {"\x1B[1J"},
                 3,
                 2,
                 0x1E,
                 3,
                 2,
                 -1,
                 {{1, 1, Repeat(' ', 82), 0x1E}, {3, 2, ".", background}}},
        AnsiCase{"erase_display_all_takes_attribute",
                 {"\x1B[2J"},
                 3,
                 2,
                 0x1E,
                 1,
                 1,
                 0x03,
                 {{1, 1, Repeat(' ', 2000), 0x03}}},
        AnsiCase{"erase_display_other_value_does_nothing",
                 {"\x1B[3J"},
                 3,
                 2,
                 0x1E,
                 3,
                 2,
                 -1,
                 {{1, 1, Repeat('.', 2000), background}}},
        AnsiCase{"erase_line_right",
                 {"\x1B[K"},
                 78,
                 3,
                 0x1E,
                 78,
                 3,
                 -1,
                 {{77, 3, ".", background}, {78, 3, "   ", 0x1E}, {1, 4, ".", background}}},
        AnsiCase{"erase_line_left",
                 {"\x1B[1K"},
                 4,
                 3,
                 0x1E,
                 4,
                 3,
                 -1,
                 {{1, 3, "   ", 0x1E}, {4, 3, ".", background}}},
        AnsiCase{"erase_line_whole",
                 {"\x1B[2K"},
                 4,
                 3,
                 0x1E,
                 4,
                 3,
                 -1,
                 {{1, 3, Repeat(' ', 80), 0x1E}, {1, 4, ".", background}}},
        AnsiCase{"insert_lines",
                 {"x\x1B[2L"},
                 1,
                 24,
                 0x1E,
                 2,
                 24,
                 -1,
                 {{1, 23, ".", background}, {1, 24, Repeat(' ', 2 * pc::vga::text_columns), 0x1E}}},
        AnsiCase{"delete_lines_below_cursor_row",
                 {"\x1B[2Mx"},
                 1,
                 22,
                 0x1E,
                 2,
                 22,
                 -1,
                 {{1, 22, "x", 0x1E},
                  {2, 22, ".", background},
                  {1, 23, ".", background},
                  {1, 24, Repeat(' ', 2 * pc::vga::text_columns), 0x1E}}},
        AnsiCase{"delete_characters",
                 {"ab\x1B[1;1H\x1B[P"},
                 1,
                 1,
                 0x1E,
                 1,
                 1,
                 -1,
                 {{1, 1, "b", 0x1E}, {2, 1, ".", background}, {80, 1, " ", 0x1E}}},
        AnsiCase{"insert_characters",
                 {"ab\x1B[1;1H\x1B[2@"},
                 1,
                 1,
                 0x1E,
                 1,
                 1,
                 -1,
                 {{1, 1, "  ab", 0x1E}, {5, 1, ".", background}}},
        // --- reset ---
        AnsiCase{"form_feed_clears_in_cyan",
                 {"\x1B[1;31m\x0Cx"},
                 5,
                 5,
                 0x1E,
                 2,
                 1,
                 0x03,
                 {{1, 1, "x" + Repeat(' ', 1999), 0x03}}},
        AnsiCase{"escape_form_feed_resets", {"\x1B\x0C"}, 5, 5, 0x1E, 1, 1, 0x03},
        // --- repeats ---
        AnsiCase{"repeat_char",
                 {"\x19x\x05"},
                 1,
                 1,
                 0x08,
                 6,
                 1,
                 -1,
                 {{1, 1, "xxxxx", 0x08}, {6, 1, ".", background}}},
        AnsiCase{"repeat_char_zero_times",
                 {std::string("\x19x\0y", 4)},
                 1,
                 1,
                 0x08,
                 2,
                 1,
                 -1,
                 {{1, 1, "y", 0x08}, {2, 1, ".", background}}},
        AnsiCase{"escape_before_repeat_shows",
                 {"\x1B\x19y\x02"},
                 1,
                 1,
                 0x08,
                 4,
                 1,
                 -1,
                 {{1, 1, "\x1Byy", 0x08}}},
        // --- AVATAR ---
        AnsiCase{"avatar_pattern",
                 {"\x16\x19\x01"
                  "ab\x03"},
                 1,
                 1,
                 0x08,
                 7,
                 1,
                 -1,
                 {{1, 1, "ababab", 0x08}, {7, 1, ".", background}}},
        AnsiCase{"avatar_pattern_split_over_calls",
                 {"\x16\x19",
                  "\x01"
                  "a",
                  "b\x03"},
                 1,
                 1,
                 0x08,
                 7,
                 1,
                 -1,
                 {{1, 1, "ababab", 0x08}, {7, 1, ".", background}}},
        AnsiCase{"avatar_pattern_longer_than_buffer",
                 {LongPattern()},
                 1,
                 1,
                 0x08,
                 78,
                 5,
                 -1,
                 {{1, 1, LongPatternOutput(), 0x08}, {78, 5, ".", background}}},
        AnsiCase{
            "avatar_attribute", {"\x16\x01\x4Fx"}, 1, 1, 0x08, 2, 1, 0x4F, {{1, 1, "x", 0x4F}}},
        AnsiCase{"avatar_blink", {"\x1B[0;32m\x16\x02"}, 1, 1, 0x08, 1, 1, 0x82},
        AnsiCase{"avatar_moves",
                 {"\x16\x03\x16\x03\x16\x04\x16\x05\x16\x06\x16\x06"},
                 10,
                 10,
                 0x08,
                 9,
                 9},
        AnsiCase{"avatar_moves_stop_at_edges", {"\x16\x03\x16\x06"}, 1, 1, 0x08, 1, 1},
        AnsiCase{"avatar_down_stops_at_last_row", {"\x16\x04\x16\x05"}, 80, 25, 0x08, 80, 25},
        AnsiCase{"avatar_clear_to_end_of_line",
                 {"\x16\x07"},
                 79,
                 2,
                 0x1E,
                 79,
                 2,
                 -1,
                 {{78, 2, ".", background}, {79, 2, "  ", 0x1E}}},
        AnsiCase{"avatar_goto", {"\x16\x08\x05\x0A"}, 1, 1, 0x08, 10, 5},
        AnsiCase{"avatar_goto_off_screen_stays", {"\x16\x08\x00\x0A"s}, 3, 3, 0x08, 3, 3},
        AnsiCase{"avatar_unknown_codes_swallowed",
                 {std::string("\x16\0\x16\x03", 4)},
                 5,
                 5,
                 0x08,
                 5,
                 4,
                 -1,
                 {{5, 5, ".", background}}},
        AnsiCase{"avatar_insert_mode",
                 {"ab\x16\x08\x01\x01\x16\x09xy\x16\x05z"},
                 1,
                 1,
                 0x08,
                 5,
                 1,
                 -1,
                 {{1, 1, "xyaz", 0x08}, {5, 1, ".", background}}},
        AnsiCase{"avatar_delete_char",
                 {"ab\x16\x08\x01\x01\x16\x0E"},
                 1,
                 1,
                 0x1E,
                 1,
                 1,
                 -1,
                 {{1, 1, "b", 0x1E}, {2, 1, ".", background}, {80, 1, " ", 0x1E}}},
        AnsiCase{"avatar_clear_area",
                 {"\x16\x0C\x4E\x01\x02x"},
                 10,
                 5,
                 0x08,
                 11,
                 5,
                 0x4E,
                 {{9, 5, ".", background},
                  {10, 5, "x  ", 0x4E},
                  {13, 5, ".", background},
                  {10, 6, "   ", 0x4E},
                  {10, 7, ".", background}}},
        AnsiCase{"avatar_fill_area",
                 {"\x16\x0D\x1Fq\x00\x01"s},
                 79,
                 25,
                 0x08,
                 79,
                 25,
                 0x1F,
                 {{79, 25, "qq", 0x1F}}},
        // Corners past column 80 or row 25 are clamped to the screen; a corner that wraps
        // past 255 lands before the start and nothing is filled.
        AnsiCase{"avatar_fill_area_clamped",
                 {"\x16\x0D\x1Fq\x00\xC8"s},
                 10,
                 25,
                 0x08,
                 10,
                 25,
                 -1,
                 {{9, 25, ".", background}, {10, 25, Repeat('q', 71), 0x1F}}},
        AnsiCase{"avatar_fill_area_wrapped_corner",
                 {"\x16\x0D\x1Fq\xFA\xFA"},
                 10,
                 5,
                 0x08,
                 10,
                 5,
                 -1,
                 {{1, 1, Repeat('.', 2000), background}}},
        AnsiCase{"avatar_scroll_area_up",
                 {"\x16\x0A\x01\x02\x01\x03\x02x"},
                 1,
                 1,
                 0x1E,
                 2,
                 1,
                 -1,
                 {{1, 2, "...", background}, {1, 3, "  ", 0x1E}, {3, 3, ".", background}}},
        AnsiCase{"avatar_scroll_area_zero_corners",
                 {std::string("\x16\x0A\x01\0\0\0\0", 7)},
                 4,
                 4,
                 0x1E,
                 4,
                 4,
                 -1,
                 {{1, 1, Repeat('.', 2000), background}}},
        // --- music ---
        AnsiCase{"music_shows_nothing",
                 {"\x1B[MFT120L8CDE\x0Ex"},
                 4,
                 4,
                 0x08,
                 5,
                 4,
                 -1,
                 {{4, 4, "x", 0x08}, {5, 4, ".", background}}},
        AnsiCase{"music_broken_by_other_letter",
                 {"\x1B[MCZab"},
                 4,
                 4,
                 0x08,
                 6,
                 4,
                 -1,
                 {{4, 4, "ab", 0x08}, {6, 4, ".", background}}},
        AnsiCase{"music_split_over_calls",
                 {"\x1B[", "MC", "D\x0E", "x"},
                 4,
                 4,
                 0x08,
                 5,
                 4,
                 -1,
                 {{4, 4, "x", 0x08}, {5, 4, ".", background}}},
        AnsiCase{"music_ends_at_escape",
                 {"\x1B[MC\x1B[1mx"},
                 4,
                 4,
                 0x07,
                 5,
                 4,
                 0x0B,
                 {{4, 4, "x", 0x0B}}},
        AnsiCase{"delete_line_zero_is_music",
                 {"\x1B[0M\x0Ex"},
                 4,
                 24,
                 0x08,
                 5,
                 24,
                 -1,
                 {{4, 24, "x", 0x08}, {1, 25, ".", background}}}),
    [](const ::testing::TestParamInfo<AnsiCase>& test) { return std::string(test.param.name); });

}  // namespace

// A real piece of ANSI art against its cells as a BIN file; the art is 59 rows, so the
// screen ends on its last 24 rows, with the row its final line break opened below them.
TEST_F(AnsiTest, RealArtMatchesItsBinCells) {
    // ORLEK_TESTDATA is a macro that has to be defined when the test is built.
    const std::filesystem::path dir = std::filesystem::path(ORLEK_TESTDATA) / "ansi";
    // Without the art the test is skipped, not failed. Only the .ans file is looked for, so the
    // .bin has to be kept beside it.
    if (!std::filesystem::exists(dir / "bs-alove.ans")) GTEST_SKIP() << "no " << dir;
    std::string art = e2e::ReadAll(dir / "bs-alove.ans");
    // Cuts the art at its first ^Z, so that the record's bytes are not drawn as text. The file
    // must contain one: otherwise find gives npos, and a resize to that throws.
    art.resize(art.find('\x1A'));  // the SAUCE record follows
    std::string bin = e2e::ReadAll(dir / "bs-alove.bin");
    // An ASSERT, because the loops below index the BIN up to its 59th row and must not run on a
    // shorter one.
    ASSERT_EQ(bin.size(), 59u * pc::vga::text_row_bytes);

    // The art has to start at the top left for its rows to scroll to where the comparison expects
    // them.
    console::GotoXY(1, 1);
    // The pieces are cut without regard to the content, so an escape sequence may fall across two
    // calls and must be carried over. The last piece is simply shorter.
    for (std::size_t at = 0; at < art.size(); at += 255) ansi::InterpretAnsi(art.substr(at, 255));

    // The 59 rows and the one opened below them make 60, so 35 have scrolled off and the cursor is
    // on the last row. The row numbers used below rest on this.
    EXPECT_EQ(console::WhereY(), 25);
    int mismatches = 0;
    // Screen row 1 shows the art's 36th row, which is row 35 of the BIN counted from 0, hence row
    // + 34. Row 24 gives 58, the last one; row 25 is the opened row and has nothing to be compared
    // with.
    for (int row = 1; row <= 24; ++row) {
        // One hidden row of the art carries a ^Y, a glyph to the BIN's maker but an AVATAR
        // repeat here (of a NUL, none times): that row is shorter by two cells.
        if (bin.substr(std::size_t(row + 34) * pc::vga::text_row_bytes, pc::vga::text_row_bytes)
                .find('\x19') != std::string::npos)
            continue;
        for (int column = 1; column <= pc::vga::text_columns; ++column) {
            // The byte offset of the cell's character in the BIN, with its attribute one byte on.
            // For column 1 of row 1 it is 35 * 160 = 5600.
            std::size_t cell = std::size_t((row + 34) * pc::vga::text_row_bytes + (column - 1) * 2);
            // NUL bytes of the art are stored as blanks in the BIN.
            std::uint8_t ch = Char(column, row) == 0 ? ' ' : Char(column, row);
            // A blank shows only its background: the BIN keeps grey on black where the
            // screen keeps the colour that was current when its row came in.
            std::uint8_t mask = ch == ' ' ? 0xF0 : 0xFF;
            // The BIN's bytes are read as char, so they are cast before comparing: values from
            // 0x80 up, the line and block glyphs among them, could be negative otherwise.
            bool same = ch == std::uint8_t(bin[cell]) &&
                        (Attr(column, row) & mask) == (std::uint8_t(bin[cell + 1]) & mask);
            // Each mismatch is counted, but only the first ten are reported, so that a shifted row
            // does not flood the output. The order of the condition matters: the count goes up
            // only for a cell that differs.
            if (!same && ++mismatches <= 10)
                ADD_FAILURE() << "cell " << column << "," << row << ": " << int(ch) << "/"
                              << int(Attr(column, row)) << " against "
                              << int(std::uint8_t(bin[cell])) << "/"
                              << int(std::uint8_t(bin[cell + 1]));
        }
    }
    // Gives the full number of differing cells, including those past the ten reported one by one.
    EXPECT_EQ(mismatches, 0);
}

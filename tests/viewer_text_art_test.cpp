// Text art on a canvas, as the scene's art tools drew it: one table of small files made here,
// each with the rows of letters it gives and the colours of a few cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/picture.h"
#include "viewer/text_art.h"

namespace {

using viewer::Canvas;
using viewer::TextRules;

// Small byte strings built in code go through the text-art reader, and the resulting canvas is
// checked as rows of letters plus the attributes of chosen cells. The table cases read a whole
// string in one ReadTextArt call, while the music test starts, feeds and finishes a TextArt itself
// to see when pieces are reported. The width test goes through ArtFromBytes and ReadArt, so that a
// SAUCE record decides the columns. Rows turns a canvas into comparable strings for these three;
// the limits test looks at the row count and the too_tall flag instead.
struct CellColour {
    int col, row;
    // Foreground in the low four bits, background and blink in the high four: bright red on blue
    // is 0x1C, blinking green on black 0x82.
    std::uint8_t attr;
};

struct TextCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    TextRules rules;
    int width;
    std::string bytes;
    // The number of rows is compared too, so an untouched row between two written ones must be
    // listed as "".
    std::vector<std::string> rows;  // each row's letters, trailing blanks dropped
    // Left out, no attribute is checked for the case.
    std::vector<CellColour> colours = {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in TextCase's namespace;
// without it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::string> Rows(const Canvas& canvas) {
    std::vector<std::string> rows;
    for (int r = 0; r < canvas.Rows(); ++r) {
        std::string row;
        for (int c = 0; c < canvas.width; ++c)
            row += char(canvas.cells[std::size_t(r * canvas.width + c)].ch);
        // A row of blanks makes find_last_not_of return npos, and npos + 1 wraps to 0, so the
        // whole row is erased to "". NULs are not trimmed.
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

// Each line ends in CR LF, so after n lines the cursor is at column 0 of row n, counted from 0.
std::string Lines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
}

class TextArtTable : public testing::TestWithParam<TextCase> {};

TEST_P(TextArtTable, DrawsTheCellsTheArtWasDrawnFor) {
    const TextCase& c = GetParam();
    bool too_tall = false;
    Canvas canvas =
        viewer::ReadTextArt({c.bytes.begin(), c.bytes.end()}, c.width, c.rules, too_tall);
    EXPECT_FALSE(too_tall);
    EXPECT_EQ(canvas.width, c.width);
    EXPECT_EQ(Rows(canvas), c.rows);
    for (const CellColour& want : c.colours) {
        // Stops the case before the index below could run past the cells. The column has no such
        // check, so a case must keep col under its width.
        ASSERT_LT(want.row, canvas.Rows());
        EXPECT_EQ(canvas.cells[std::size_t(want.row * canvas.width + want.col)].attr, want.attr)
            << "cell " << want.col << "," << want.row;
    }
}

// A std::string rather than a literal, so that the cases can join it to counts and letters with +.
const std::string esc = "\x1B[";

// Example from moves_stop_at_every_edge, 10 columns wide: c lands in column 2, 99 right stops at
// column 9 where d is written and wraps, so e opens the second row. Place 1;99 is held to column
// 9, where f replaces d, and 0;0 counts as the first place, where g replaces a.
INSTANTIATE_TEST_SUITE_P(
    Viewer, TextArtTable,
    testing::Values(
        // 30 rows, then 30 up: the first row, long gone from a 25-row screen, is drawn into.
        TextCase{"cursor_up_reaches_rows_a_screen_would_have_scrolled_away", TextRules::ansi, 80,
                 Lines(30) + esc + "30AX",
                 [] {
                     std::vector<std::string> rows;
                     for (int i = 1; i <= 30; ++i) rows.push_back("line " + std::to_string(i));
                     rows[0] = "Xine 1";
                     return rows;
                 }()},
        TextCase{"counts_are_whole_numbers_so_255_left_stops_at_the_edge",
                 TextRules::ansi,
                 80,
                 "abc" + esc + "255Dx",
                 {"xbc"}},
        TextCase{"a_count_of_300_moves_300",
                 TextRules::ansi,
                 400,
                 esc + "300Cx",
                 {std::string(300, ' ') + "x"}},
        // Up from the top, right past the last column, left past the first, a place beyond
        // both: each stops at the edge; writing in the last column wraps.
        TextCase{"moves_stop_at_every_edge",
                 TextRules::ansi,
                 10,
                 "ab" + esc + "9Ac" + esc + "99Cd" + esc + "99De" + esc + "1;99Hf" + esc + "0;0Hg",
                 {"gbc      f", "e"}},
        TextCase{"moves_only_move_leaving_the_cells_they_pass",
                 TextRules::ansi,
                 80,
                 "SysOp - Dark Helmet\r" + esc + "1C" + esc + "4C" + esc + "1C" + esc + "1C" + esc +
                     "5C!",
                 {"SysOp - Dark!Helmet"}},
        TextCase{"clearing_the_screen_starts_a_new_frame_at_the_top",
                 TextRules::ansi,
                 80,
                 "frame one\r\nsecond row\r\nthird row" + esc + "2J" + "two",
                 {"two"}},
        TextCase{"mode_sets_are_understood_not_printed",
                 TextRules::ansi,
                 80,
                 "a" + esc + "?7h" + esc + "=7l" + esc + "?25l" + esc + "?33hb",
                 {"ab"}},
        TextCase{"erase_to_the_end_of_the_line",
                 TextRules::ansi,
                 80,
                 "abcdef" + esc + "3D" + esc + "K",
                 {"abc"}},
        TextCase{"save_and_restore_move_the_cursor",
                 TextRules::ansi,
                 80,
                 "ab" + esc + "s\r\n\r\nlow" + esc + "uX",
                 {"abX", "", "low"}},
        TextCase{"text_wraps_at_the_arts_width", TextRules::ansi, 4, "abcdef", {"abcd", "ef"}},
        TextCase{"the_picture_ends_at_the_last_row_written",
                 TextRules::ansi,
                 80,
                 "top\r\n\r\n\r\n" + esc + "5B",
                 {"top"}},
        TextCase{"colours_in_ansi_order_become_pc_attributes",
                 TextRules::ansi,
                 80,
                 esc + "0;1;31;44mR" + esc + "0;5;32mG" + esc + "7mI" + esc + "0mN",
                 {"RGIN"},
                 {{0, 0, 0x1C}, {1, 0, 0x82}, {2, 0, 0xA0}, {3, 0, 0x07}}},
        TextCase{"a_24_bit_colour_is_understood_not_printed",
                 TextRules::ansi,
                 80,
                 esc + "1;255;0;0t" + esc + "0;0;0;170tR",
                 {"R"},
                 {{0, 0, 0x14}}},
        TextCase{"ctrl_v_and_ctrl_y_in_an_ansi_file_are_letters",
                 TextRules::ansi,
                 80,
                 "a\x16\x05"
                 "b\x19-\x03",
                 {"a\x16\x05"
                  "b\x19-\x03"}},
        // AVATAR/0+: ^V^E one left, ^V^F one right, ^V^C up, ^V^D down.
        TextCase{"avatar_moves_left_with_e_and_right_with_f",
                 TextRules::avatar,
                 80,
                 "abc\x16\x05X\x16\x06Y\x16\x03\x16\x04Z",
                 {"abX Y", "     Z"}},
        TextCase{"avatar_repeats_colours_and_places",
                 TextRules::avatar,
                 80,
                 "\x19-\x05\x16\x01\x1E*\x16\x08\x02\x03@",
                 {"-----*", "  @"},
                 {{5, 0, 0x1E}}},
        TextCase{"avatar_clear_screen_starts_again", TextRules::avatar, 80, "old\x0Cnew", {"new"}},
        TextCase{"pcboard_colours_and_clear_screen",
                 TextRules::pcboard,
                 80,
                 "gone@CLS@@X1Fhi@X07 ok @Xzz me@host",
                 {"hi ok @Xzz me@host"},
                 {{0, 0, 0x1F}, {3, 0, 0x07}}}),
    [](const testing::TestParamInfo<TextCase>& test) { return std::string(test.param.name); });

// ANSI music is handed over where each piece ends and draws nothing; the F or B right after
// `ESC[M` names the kind of music, an F later on is a note.
TEST(TextArtMusic, PiecesAreHandedOverWhereTheyEnd) {
    viewer::TextArt art;
    std::vector<std::string> tunes;
    // Set before feeding, as pieces are reported during the feed. Each view is copied into a
    // string, so nothing depends on its characters outliving the call.
    art.on_music = [&](std::string_view t) { tunes.emplace_back(t); };
    viewer::StartTextArt(art, 80, TextRules::ansi);
    // The literal is split after each \x0E because a following b or c would be read as another hex
    // digit. The first piece loses its F and is upper-cased to T120CDE; in the second the line
    // break ends A, and the F after it stays as a note.
    const std::string file =
        "a\x1B[MFt120cde\x0E"
        "b\x1B[MBA\r\nFG\x0E"
        "c\x1B[MO2A";
    viewer::FeedTextArt(art, reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    // The third piece has no end yet, so it must not be reported before FinishTextArt.
    EXPECT_EQ(tunes, (std::vector<std::string>{"T120CDE", "A", "FG"}));
    viewer::FinishTextArt(art);
    EXPECT_EQ(tunes.back(), "O2A") << "music the file leaves open";
    // The line break inside the music must not move the cursor either, or c would be on a later
    // row.
    EXPECT_EQ(Rows(viewer::TextArtPicture(art)), (std::vector<std::string>{"abc"}));
}

// The width SAUCE gives, and one no art has.
TEST(TextArtWidth, ComesFromSauceElse80) {
    auto sauced = [](int width) {
        // The record must come to 128 bytes: 90 up to the date, 4 of file size, 2 of types, 2 of
        // width and 30 of zeros.
        std::string r = "SAUCE00" + std::string(35 + 20 + 20, ' ') + "19960101";
        r += std::string(4, '\0');
        r += '\x01';
        r += '\x01';
        // Low byte first: 5000 is 0x1388, stored as 0x88 0x13.
        r += char(width & 0xFF);
        r += char(width >> 8);
        r += std::string(2 + 4 + 2 + 22, '\0');
        // 133 letters show which width was used: 132 columns leave y alone on the second row, 80
        // columns split them 80 and 53.
        std::string art = std::string(132, 'x') + "y\x1A" + r;
        return viewer::ArtFromBytes("wide.ans", {art.begin(), art.end()}, std::nullopt);
    };
    Canvas canvas;
    std::string why;
    ASSERT_TRUE(viewer::ReadArt(sauced(132), canvas, why)) << why;
    EXPECT_EQ(canvas.width, 132);
    EXPECT_EQ(Rows(canvas), (std::vector<std::string>{std::string(132, 'x'), "y"}));
    ASSERT_TRUE(viewer::ReadArt(sauced(0), canvas, why)) << why;
    EXPECT_EQ(canvas.width, 80);
    EXPECT_EQ(canvas.Rows(), 2);
    EXPECT_FALSE(viewer::ReadArt(sauced(5000), canvas, why));
    EXPECT_EQ(why, "SAUCE gives a width of 5000 columns, more than 4096");
}

TEST(TextArtLimits, ArtDrawnBelowTheLastRowIsRefused) {
    struct Case {
        std::string art;
        TextRules rules;
        bool too_tall;
    };
    std::string repeats;
    // As AVATAR each triple repeats x 255 times, 102000 letters in all; as ANSI the three bytes
    // are three letters, 1200 in all.
    for (int i = 0; i < 400; ++i) repeats += "\x19x\xFF";
    // Moves count from row 0 and places from 1, so 99999 down writes the 100000th row, which is
    // accepted, while 100000 down and place 100001 both mean the row after it.
    for (const Case& c :
         {Case{esc + "99999Bx", TextRules::ansi, false},
          Case{esc + "100000Bx", TextRules::ansi, true},
          Case{esc + "100001;1Hx", TextRules::ansi, true}, Case{repeats, TextRules::ansi, false},
          Case{repeats, TextRules::avatar, true}}) {
        bool too_tall = false;
        // One column, so that each repeated letter is a row.
        Canvas canvas = viewer::ReadTextArt({c.art.begin(), c.art.end()}, 1, c.rules, too_tall);
        EXPECT_EQ(too_tall, c.too_tall) << c.art.substr(0, 12);
        // Holds for refused art as well: the canvas must not grow past the limit before the reader
        // gives up.
        EXPECT_LE(canvas.Rows(), viewer::max_art_rows);
    }
}

}  // namespace

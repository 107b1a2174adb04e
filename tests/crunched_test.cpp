// Crunched text screens: the decoder on hand-made data, the build's encoder round trip, and
// the four stored screens with the texts and free areas their callers rely on.
#include "screen/crunched.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../tools/screens/crunch_encoder.h"
#include "../tools/screens/screen_source.h"
#include "assets/screens.h"
#include "pc/vga.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kScreen = screen::text_screen_bytes;

// The text area sits between guard bytes, so that any write outside it shows.
struct Area {
    static constexpr int guard = 512;
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kScreen + 2 * guard, 0xEE);
    Area() { std::fill(cells(), cells() + kScreen, 0); }
    std::uint8_t* cells() { return bytes.data() + guard; }
    std::uint8_t ch(int col, int row) {
        return cells()[(row - 1) * pc::vga::text_row_bytes + (col - 1) * 2];
    }
    std::uint8_t attr(int col, int row) {
        return cells()[(row - 1) * pc::vga::text_row_bytes + (col - 1) * 2 + 1];
    }
    bool GuardsIntact() const {
        for (int i = 0; i < guard; ++i)
            if (bytes[i] != 0xEE || bytes[guard + kScreen + i] != 0xEE) return false;
        return true;
    }
    void Decode(const Bytes& data) {
        screen::DecodeCrunched(data.data(), cells(), static_cast<int>(data.size()));
    }
};

struct WrittenCell {
    int col, row;
    std::uint8_t ch, attr;
};

struct DecodeCase {
    const char* name;
    Bytes data;
    std::vector<WrittenCell> expect;  // cells that must hold these values
    int written;                      // number of cells that differ from zero afterwards
};

Bytes Row(std::uint8_t ch, int count) {
    return Bytes(count, ch);
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, WritesExactlyTheExpectedCells) {
    const DecodeCase& c = GetParam();
    Area area;
    area.Decode(c.data);
    EXPECT_TRUE(area.GuardsIntact());
    for (const auto& w : c.expect) {
        EXPECT_EQ(area.ch(w.col, w.row), w.ch) << "char at " << w.col << "," << w.row;
        EXPECT_EQ(area.attr(w.col, w.row), w.attr) << "attr at " << w.col << "," << w.row;
    }
    int written = 0;
    for (int i = 0; i < kScreen / 2; ++i)
        written += area.cells()[2 * i] != 0 || area.cells()[2 * i + 1] != 0;
    EXPECT_EQ(written, c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Crunched, DecodeTable,
    ::testing::Values(
        DecodeCase{"empty", {}, {}, 0},
        DecodeCase{"attribute_starts_black", {'A'}, {{1, 1, 'A', 0x00}}, 1},
        DecodeCase{"colour_and_background", {12, 19, 'x'}, {{1, 1, 'x', 0x3C}}, 1},
        // After a full row the cursor is already at row 2; code 24 goes one row below the
        // row that began at row 1, which is row 2 again, not row 3.
        DecodeCase{"next_row_after_full_row",
                   Cat({{7}, Row('a', 80), {24, 'b'}}),
                   {{80, 1, 'a', 7}, {1, 2, 'b', 7}, {2, 2, 0, 0}},
                   81},
        DecodeCase{"two_next_rows_skip_one_row",
                   {7, 'a', 24, 24, 'b'},
                   {{1, 1, 'a', 7}, {1, 2, 0, 0}, {1, 3, 'b', 7}},
                   2},
        DecodeCase{"next_row_from_mid_row", {7, 'a', 'b', 24, 'c'}, {{1, 2, 'c', 7}}, 3},
        DecodeCase{"space_run_count_0", {7, 25, 0, 'z'}, {{1, 1, ' ', 7}, {2, 1, 'z', 7}}, 2},
        // 256 spaces: rows 1-3 and 16 cells of row 4.
        DecodeCase{"space_run_count_255",
                   {7, 25, 255, 'z'},
                   {{80, 3, ' ', 7}, {16, 4, ' ', 7}, {17, 4, 'z', 7}},
                   257},
        DecodeCase{"char_run_count_0", {9, 26, 0, 219}, {{1, 1, 219, 9}, {2, 1, 0, 0}}, 1},
        DecodeCase{"char_run_of_a_control_byte", {9, 26, 2, 24}, {{3, 1, 24, 9}}, 3},
        DecodeCase{"char_run_count_255", {9, 26, 255, 176}, {{16, 4, 176, 9}}, 256},
        DecodeCase{"background_keeps_blink", {27, 5, 18, 'q'}, {{1, 1, 'q', 0xA5}}, 1},
        DecodeCase{"colour_keeps_blink_and_background", {27, 18, 5, 'q'}, {{1, 1, 'q', 0xA5}}, 1},
        DecodeCase{"blink_twice_is_a_no_op", {3, 17, 27, 27, 'r'}, {{1, 1, 'r', 0x13}}, 1},
        DecodeCase{"codes_28_to_31_do_nothing",
                   {3, 28, 29, 30, 31, 'r'},
                   {{1, 1, 'r', 0x03}, {2, 1, 0, 0}},
                   1},
        DecodeCase{"space_run_without_count_at_end", {7, 'a', 25}, {{1, 1, 'a', 7}}, 1},
        DecodeCase{"char_run_without_char_at_end", {7, 'a', 26, 5}, {{1, 1, 'a', 7}}, 1},
        DecodeCase{"char_run_without_count_at_end", {7, 'a', 26}, {{1, 1, 'a', 7}}, 1},
        // 9 runs of 256 cells would cover 2304 cells; only the 2000 of the screen are kept.
        DecodeCase{"runs_past_row_25_are_dropped",
                   Cat({{7},
                        Cat({{26, 255, 'w'},
                             {26, 255, 'w'},
                             {26, 255, 'w'},
                             {26, 255, 'w'},
                             {26, 255, 'w'},
                             {26, 255, 'w'},
                             {26, 255, 'w'},
                             {26, 255, 'w'},
                             {26, 255, 'w'}})}),
                   {{80, 25, 'w', 7}},
                   2000},
        DecodeCase{"next_rows_past_row_25_are_dropped",
                   Cat({{7}, Row(24, 24), {'y'}, Row(24, 300), {'n', 25, 255}}),
                   {{1, 25, 'y', 7}},
                   1}),
    [](const auto& test) { return std::string(test.param.name); });

screens::Screen Decoded(const Bytes& data) {
    Area area;
    area.Decode(data);
    screens::Screen s{};
    for (int i = 0; i < 2000; ++i) s[i] = {area.cells()[2 * i], area.cells()[2 * i + 1]};
    return s;
}

TEST(CrunchEncoder, RandomScreensRoundTrip) {
    std::mt19937 rng(1996);
    for (int n = 0; n < 300; ++n) {
        screens::Screen s{};
        // Patches of repeated cells, zero cells and noise, so that runs, skips and control
        // bytes as characters all occur.
        for (int i = 0; i < 2000;) {
            const int len = 1 + static_cast<int>(rng() % 300);
            const int kind = static_cast<int>(rng() % 4);
            const screens::Cell fill{std::uint8_t(rng()), std::uint8_t(rng())};
            for (int k = 0; k < len && i < 2000; ++k, ++i) {
                if (kind == 0) s[i] = {};
                if (kind == 1) s[i] = fill;
                if (kind == 2) s[i] = {std::uint8_t(rng()), std::uint8_t(rng())};
                if (kind == 3) s[i] = {' ', std::uint8_t(rng() % 3 ? fill.attr : rng())};
            }
        }
        const Bytes crunched = screens::Crunch(s);
        ASSERT_EQ(Decoded(crunched), s) << "screen " << n;
    }
}

// Code 24 goes below the row in which the current row began, so after a row filled without
// it the encoder needs one code 24 per row it has run on.
TEST(CrunchEncoder, SkipsUndrawnRowsFromTheRowStart) {
    EXPECT_TRUE(screens::Crunch(screens::Screen{}).empty());

    screens::Screen corners{};
    corners[0] = {'a', 7};
    corners[1999] = {'b', 7};
    const Bytes corners_expected = Cat({{7, 'a'}, Row(24, 24), {0, 26, 78, 0, 7, 'b'}});
    EXPECT_EQ(screens::Crunch(corners), corners_expected);

    screens::Screen full_row{};
    for (int c = 0; c < pc::vga::text_columns; ++c) full_row[c] = {'a', 7};
    full_row[160] = {'b', 7};
    const Bytes full_row_expected = {7, 26, 79, 'a', 24, 24, 'b'};
    EXPECT_EQ(screens::Crunch(full_row), full_row_expected);
    EXPECT_EQ(Decoded(full_row_expected), full_row);
}

// The stored screens and what their callers rely on.
struct StoredScreen {
    const char* name;
    const std::uint8_t* data;
    std::size_t size;
    std::set<int> colours;                                 // text colours of visible characters
    std::set<int> backgrounds;                             // backgrounds of all drawn cells
    std::vector<std::pair<int, int>> free_rows;            // row ranges left undrawn
    std::vector<std::tuple<int, int, std::string>> texts;  // column, row, text (CP437)
};

std::vector<StoredScreen> Stored() {
    return {
        {"title",
         assets::screen_title,
         assets::screen_title_size,
         {1, 8},
         {0},
         {{16, 25}},
         {{36, 13, "OF THE VYRN"}}},
        {"section",
         assets::screen_section,
         assets::screen_section_size,
         {1, 7, 8, 15},
         {0, 7},
         {},
         {{34, 6, "a r t i c l e"}}},
        {"gallery",
         assets::screen_gallery,
         assets::screen_gallery_size,
         {0, 1, 8},
         {0, 1},
         {{13, 25}},
         {{16, 11, "Graphic"}}},
        {"viewer",
         assets::screen_viewer,
         assets::screen_viewer_size,
         {1, 3, 4, 7, 8, 9, 10, 11, 12, 15},
         {0, 3, 7},
         {},
         {
             {16, 4, "Subject:"},
             {16, 5, "Article By:"},
             {1, 24, "\xC4<" + std::string(50, '\xB0') + ">\xC4<   %>" + std::string(19, '\xC4')},
             {1, 25,
              "\xC4\xC4 Arrows - Move \xC4\xC4 Enter, Esc - Exit to title \xC4\xC4 S - "
              "Save article as a file"},
         }},
    };
}

bool Visible(std::uint8_t ch) {
    return ch != 0 && ch != ' ' && ch != 255;
}

std::string RowText(Area& a, int col, int row, std::size_t length) {
    std::string s;
    for (std::size_t i = 0; i < length && col + static_cast<int>(i) <= pc::vga::text_columns; ++i)
        s += static_cast<char>(a.ch(col + static_cast<int>(i), row));
    return s;
}

// Cells in [c0, c1] of a row that a caller writes over must hold nothing visible.
bool Clear(Area& a, int row, int c0, int c1) {
    for (int c = c0; c <= c1; ++c)
        if (Visible(a.ch(c, row)) || (a.attr(c, row) & 0x70)) return false;
    return true;
}

TEST(StoredScreens, TextsColoursAndFreeRows) {
    for (const auto& s : Stored()) {
        SCOPED_TRACE(s.name);
        Area area;
        screen::DecodeCrunched(s.data, area.cells(), static_cast<int>(s.size));
        for (const auto& [col, row, text] : s.texts)
            EXPECT_EQ(RowText(area, col, row, text.size()), text) << "row " << row;
        for (const auto& [r0, r1] : s.free_rows)
            for (int r = r0; r <= r1; ++r)
                for (int c = 1; c <= pc::vga::text_columns; ++c)
                    ASSERT_EQ(area.ch(c, r) | area.attr(c, r), 0) << c << "," << r;
        for (int r = 1; r <= 25; ++r) {
            for (int c = 1; c <= pc::vga::text_columns; ++c) {
                const std::uint8_t ch = area.ch(c, r), attr = area.attr(c, r);
                if (ch == 0 && attr == 0) continue;
                EXPECT_TRUE(s.backgrounds.count((attr >> 4) & 7)) << c << "," << r;
                if (Visible(ch)) {
                    EXPECT_TRUE(s.colours.count(attr & 15)) << c << "," << r;
                }
                EXPECT_FALSE(attr & 0x80) << "no blinking art, " << c << "," << r;
            }
        }
    }
}

TEST(StoredScreens, CallersAreasStayClear) {
    Area title, section, viewer, gallery;
    screen::DecodeCrunched(assets::screen_title, title.cells(), int(assets::screen_title_size));
    screen::DecodeCrunched(assets::screen_section, section.cells(),
                           int(assets::screen_section_size));
    screen::DecodeCrunched(assets::screen_viewer, viewer.cells(), int(assets::screen_viewer_size));
    screen::DecodeCrunched(assets::screen_gallery, gallery.cells(),
                           int(assets::screen_gallery_size));
    // Section menu: " o f  t h e  v y r n " over row 6 except the word it covers, the
    // heading, the labels, and the footer texts.
    EXPECT_TRUE(Clear(section, 6, 27, 33) && Clear(section, 6, 47, 51));
    EXPECT_TRUE(Clear(section, 8, 8, 30));
    for (int r = 10; r <= 19; ++r) EXPECT_TRUE(Clear(section, r, 6, 75)) << r;
    EXPECT_TRUE(Clear(section, 24, 3, 16));
    EXPECT_TRUE(Clear(section, 25, 3, 23) && Clear(section, 25, 45, 71));
    // The frame runs down both sides.
    int left = 0, right = 0;
    for (int r = 7; r <= 25; ++r)
        left += Visible(section.ch(1, r)), right += Visible(section.ch(80, r));
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
    // Viewer: heading, title, by-line and the text window; column 80 of row 1.
    EXPECT_TRUE(Clear(viewer, 2, 16, 79));
    EXPECT_TRUE(Clear(viewer, 4, 25, 79) && Clear(viewer, 5, 28, 79));
    for (int r = 7; r <= 23; ++r) EXPECT_TRUE(Clear(viewer, r, 1, 80)) << r;
    EXPECT_TRUE(Clear(viewer, 1, 80, 80));
    for (int c = 1; c <= 15; ++c) EXPECT_TRUE(Visible(viewer.ch(c, 1)) || Visible(viewer.ch(c, 6)));
    EXPECT_EQ(viewer.ch(59, 24), '%');
    // Gallery: row 1 is never shown; rows 16-19 take the entries.
    EXPECT_TRUE(Clear(gallery, 1, 1, 80));
    // Title: the labels at column 31 of rows 16-23 land on an untouched screen.
    EXPECT_TRUE(Clear(title, 16, 1, 80));
}

TEST(StoredScreens, SourcesRoundTripThroughTheEncoder) {
    for (const char* name : {"title", "section", "gallery", "viewer"}) {
        SCOPED_TRACE(name);
        std::string error;
        const auto cells = screens::LoadScreenSource(
            std::string(ORLEK_SOURCE_DIR) + "/assets/screens/" + name + ".scr", error);
        ASSERT_TRUE(cells) << error;
        const Bytes crunched = screens::Crunch(*cells);
        EXPECT_EQ(Decoded(crunched), *cells);
    }
}

TEST(ScreenSource, UndrawnTailsAndBlankColours) {
    std::string error;
    const auto s =
        screens::ParseScreenSource("; c\n@text\n A  B\n\n@fg\n 3  4\n@bg\n    0 2\n", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ((*s)[0], (screens::Cell{' ', 0x00}));  // a blank before anything drawn
    EXPECT_EQ((*s)[1], (screens::Cell{'A', 0x03}));
    EXPECT_EQ((*s)[2], (screens::Cell{' ', 0x03}));  // blank keeps the last text colour
    EXPECT_EQ((*s)[4], (screens::Cell{'B', 0x04}));
    EXPECT_EQ((*s)[5], (screens::Cell{}));           // after the last character: undrawn
    EXPECT_EQ((*s)[6], (screens::Cell{' ', 0x24}));  // ...unless it has a background
    EXPECT_EQ((*s)[80], (screens::Cell{}));
    EXPECT_FALSE(screens::ParseScreenSource("@text\n\xE2\x82\xAC\n", error));  // no CP437 €
}

}  // namespace

#include "assets/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>

namespace {

struct FontCase {
    const char* name;
    const std::uint8_t* glyphs;
    std::size_t size;
};

const FontCase all_fonts[] = {
    {"rom", assets::font_rom, assets::font_rom_size},
    {"burning", assets::font_burning, assets::font_burning_size},
    {"medieval", assets::font_medieval, assets::font_medieval_size},
    {"broadway", assets::font_broadway, assets::font_broadway_size},
};

const std::uint8_t* Glyph(const FontCase& f, int code) {
    return f.glyphs + code * 16;
}
bool Lit(const FontCase& f, int code, int x, int y) {
    return Glyph(f, code)[y] >> (7 - x) & 1;
}
bool Same(const std::uint8_t* a, const std::uint8_t* b) {
    return std::equal(a, a + 16, b);
}
bool Empty(const std::uint8_t* g) {
    return std::all_of(g, g + 16, [](std::uint8_t r) { return r == 0; });
}

// The lit rows of a glyph's left (x = 0) or right (x = 7) column, and the lit columns of its
// top (y = 0) or bottom (y = 15) row, as bit masks: what a neighbouring cell has to meet.
std::uint16_t Column(const FontCase& f, int code, int x) {
    std::uint16_t m = 0;
    for (int y = 0; y < 16; ++y) m |= Lit(f, code, x, y) << y;
    return m;
}
std::uint8_t Row(const FontCase& f, int code, int y) {
    return Glyph(f, code)[y];
}

// Arms of the line-drawing characters 179..218, as their Unicode names give them:
// up, down, left, right; 0 none, 1 single, 2 double.
struct Arms {
    int up, down, left, right;
};
Arms ArmsOf(int code) {
    static const char* table[40] = {"1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200",
                                    "0220", "2020", "2010", "1020", "0110", "1001", "1011", "0111",
                                    "1101", "0011", "1111", "1102", "2201", "2002", "0202", "2022",
                                    "0222", "2202", "0022", "2222", "1022", "2011", "0122", "0211",
                                    "2001", "1002", "0102", "0201", "2211", "1122", "1010", "0101"};
    const char* a = table[code - 179];
    return {a[0] - '0', a[1] - '0', a[2] - '0', a[3] - '0'};
}

void PrintTo(const FontCase& f, std::ostream* os) {
    *os << f.name;
}

class EveryFont : public testing::TestWithParam<FontCase> {};

TEST_P(EveryFont, HoldsAFullTableOfGlyphs) {
    const FontCase& f = GetParam();
    EXPECT_EQ(f.size, assets::font_bytes);
    EXPECT_TRUE(Empty(Glyph(f, 0)));
    EXPECT_TRUE(Empty(Glyph(f, 32)));
    // Every other code shows something: the symbols at 1-31 and 127 included.
    for (int c = 1; c < 255; ++c) {
        if (c == 32) continue;
        EXPECT_FALSE(Empty(Glyph(f, c))) << "code " << c;
    }
}

TEST_P(EveryFont, ShadesAndBlocksAreExact) {
    const FontCase& f = GetParam();
    for (int y = 0; y < 16; ++y) {
        const bool odd = y % 2;
        SCOPED_TRACE("row " + std::to_string(y));
        EXPECT_EQ(Row(f, 176, y), odd ? 0x88 : 0x22);
        EXPECT_EQ(Row(f, 177, y), odd ? 0xAA : 0x55);
        EXPECT_EQ(Row(f, 178, y), odd ? 0x77 : 0xDD);
        EXPECT_EQ(Row(f, 219, y), 0xFF);
        EXPECT_EQ(Row(f, 220, y), y >= 8 ? 0xFF : 0x00);
        EXPECT_EQ(Row(f, 221, y), 0xF0);
        EXPECT_EQ(Row(f, 222, y), 0x0F);
        EXPECT_EQ(Row(f, 223, y), y < 8 ? 0xFF : 0x00);
    }
}

// Any two line characters that can stand side by side must meet pixel for pixel: the right
// edge of one equals the left edge of the other when both arms have the same weight, and an
// edge without an arm is blank. Same for stacking. This covers straight lines running
// through all 16 rows and horizontals reaching both columns 0 and 7.
TEST_P(EveryFont, LineCharactersJoinTheirNeighbours) {
    const FontCase& f = GetParam();
    for (int a = 179; a <= 218; ++a) {
        const Arms arms = ArmsOf(a);
        EXPECT_EQ(Column(f, a, 0) != 0, arms.left != 0) << a;
        EXPECT_EQ(Column(f, a, 7) != 0, arms.right != 0) << a;
        EXPECT_EQ(Row(f, a, 0) != 0, arms.up != 0) << a;
        EXPECT_EQ(Row(f, a, 15) != 0, arms.down != 0) << a;
        for (int b = 179; b <= 218; ++b) {
            const Arms other = ArmsOf(b);
            if (arms.right && arms.right == other.left) {
                EXPECT_EQ(Column(f, a, 7), Column(f, b, 0)) << a << " beside " << b;
            }
            if (arms.down && arms.down == other.up) {
                EXPECT_EQ(Row(f, a, 15), Row(f, b, 0)) << a << " above " << b;
            }
        }
    }
    EXPECT_EQ(Row(f, 179, 0), Row(f, 179, 15));
    EXPECT_NE(Row(f, 179, 0), 0);
    EXPECT_NE(Column(f, 196, 0) & Column(f, 196, 7), 0);
    EXPECT_NE(Row(f, 186, 0), Row(f, 179, 0));  // double and single lines differ
}

INSTANTIATE_TEST_SUITE_P(Fonts, EveryFont, testing::ValuesIn(all_fonts),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(MagazineFonts, LookDifferentFromEachOther) {
    const FontCase* fonts[] = {&all_fonts[1], &all_fonts[2], &all_fonts[3]};
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            int differing = 0;
            for (int c = 'A'; c <= 'z'; ++c)
                if (std::isalpha(c) && !Same(Glyph(*fonts[i], c), Glyph(*fonts[j], c))) ++differing;
            EXPECT_GE(differing, 48) << fonts[i]->name << " vs " << fonts[j]->name;
        }
}

int TopRow(const FontCase& f, int code) {
    for (int y = 0; y < 16; ++y)
        if (Row(f, code, y)) return y;
    return 16;
}
int BottomRow(const FontCase& f, int code) {
    for (int y = 15; y >= 0; --y)
        if (Row(f, code, y)) return y;
    return -1;
}
int LeftmostColumn(const FontCase& f, int code, int first_row, int last_row) {
    for (int x = 0; x < 8; ++x)
        for (int y = first_row; y <= last_row; ++y)
            if (Lit(f, code, x, y)) return x;
    return 8;
}

// What makes a page of text tell the two styles from the ROM font at a glance: burning is
// italic, broadway sets the lowercase as small capitals.
TEST(MagazineFonts, BurningLeansToTheRight) {
    const FontCase& burning = all_fonts[1];
    for (int c : {'I', 'l', 'd', 'H', 'k', '1'}) {
        const int top = TopRow(burning, c), bottom = BottomRow(burning, c);
        EXPECT_GT(LeftmostColumn(burning, c, top + 2, top + 4),
                  LeftmostColumn(burning, c, bottom - 2, bottom))
            << char(c);
    }
}

TEST(MagazineFonts, BroadwaySetsLowercaseAsSmallCapitals) {
    const FontCase& broadway = all_fonts[3];
    const int x_height_top = TopRow(broadway, 'x'), baseline = BottomRow(broadway, 'H');
    for (int c = 'a'; c <= 'z'; ++c) {
        EXPECT_GE(TopRow(broadway, c), x_height_top) << "no ascender on " << char(c);
        EXPECT_EQ(BottomRow(broadway, c), baseline) << "no descender on " << char(c);
    }
    EXPECT_LT(x_height_top, baseline - 4);
    EXPECT_GT(x_height_top, TopRow(broadway, 'H'));
}

TEST(RomFont, UpperHalfIsCyrillic) {
    const FontCase& rom = all_fonts[0];
    const FontCase& cp437 = all_fonts[1];
    // Cyrillic А, а and р share the Latin shapes; code page 437 has Ç, á and α there.
    EXPECT_TRUE(Same(Glyph(rom, 0x80), Glyph(rom, 'A')));
    EXPECT_TRUE(Same(Glyph(rom, 0xA0), Glyph(rom, 'a')));
    EXPECT_TRUE(Same(Glyph(rom, 0xE0), Glyph(rom, 'p')));
    EXPECT_FALSE(Same(Glyph(cp437, 0x80), Glyph(cp437, 'C')));
    // Ç has its cedilla under the baseline of the capitals; А has nothing there.
    int baseline = 0;
    for (int y = 0; y < 16; ++y)
        if (Row(rom, 'A', y)) baseline = y;
    for (int y = baseline + 1; y < 16; ++y) EXPECT_EQ(Row(rom, 0x80, y), 0) << y;
    bool cedilla = false;
    for (int y = baseline + 1; y < 16; ++y) cedilla |= Row(cp437, 0x80, y) != 0;
    EXPECT_TRUE(cedilla);
}

}  // namespace

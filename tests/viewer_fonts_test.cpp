// The font art is drawn with: SAUCE's name picks the height and code page, a name we lack
// falls back to IBM VGA and says so once.
#include <gtest/gtest.h>

#include <string>

#include "assets/art_fonts.h"
#include "viewer/fonts.h"

namespace {

struct FontCase {
    const char* sauce_name;
    int rows, code_page;
    bool known;
};

TEST(ViewerFonts, SauceNamesPickHeightAndCodePage) {
    for (const FontCase& c :
         {FontCase{"", 16, 437, true}, FontCase{"IBM VGA", 16, 437, true},
          FontCase{"IBM VGA50", 8, 437, true}, FontCase{"IBM EGA", 14, 437, true},
          FontCase{"IBM EGA43", 8, 437, true}, FontCase{"IBM VGA 866", 16, 866, true},
          FontCase{"IBM EGA 850", 14, 850, true}, FontCase{"IBM VGA50 737", 8, 737, true},
          FontCase{"Amiga Topaz 1", 16, 437, false}, FontCase{"IBM VGA 9999", 16, 437, false},
          FontCase{"IBM VGA25G", 16, 437, false}}) {
        viewer::FontChoice f = viewer::FontNamed(c.sauce_name);
        EXPECT_EQ(f.font.height, c.rows) << c.sauce_name;
        EXPECT_EQ(f.code_page, c.code_page) << c.sauce_name;
        EXPECT_EQ(f.known, c.known) << c.sauce_name;
        EXPECT_EQ(f.font.bits.size(), std::size_t(256 * c.rows)) << c.sauce_name;
    }
}

// A glyph of `rows` rows, as bytes.
std::string Glyph(const viewer::FontChoice& f, int code) {
    const auto* p = f.font.bits.data() + code * f.font.height;
    return std::string(p, p + f.font.height);
}

TEST(ViewerFonts, CodePagesDrawTheirOwnLetters) {
    viewer::FontChoice vga = viewer::FontNamed("IBM VGA"),
                       cyrillic = viewer::FontNamed("IBM VGA 866");
    // 0x80 is C cedilla in code page 437 and the Cyrillic A in 866; the shades are shared.
    EXPECT_NE(Glyph(vga, 0x80), Glyph(cyrillic, 0x80));
    EXPECT_EQ(Glyph(vga, 0xB1), Glyph(cyrillic, 0xB1));
    // A full block is full, and every letter of every font has ink but the blanks.
    EXPECT_EQ(Glyph(vga, 0xDB), std::string(16, '\xFF'));
    for (int code_page : {437, 850, 866})
        for (int rows : {8, 14, 16}) {
            const assets::ArtFontData* f = assets::FindArtFont(code_page, rows);
            ASSERT_NE(f, nullptr) << code_page << " " << rows;
            for (int c : {int('A'), 0x01, 0xB0, 0xC4, 0xDB, 0xE0}) {
                int ink = 0;
                for (int y = 0; y < rows; ++y) ink += f->bits[c * rows + y] != 0;
                EXPECT_GT(ink, 0) << code_page << " " << rows << " code " << c;
            }
        }
}

}  // namespace

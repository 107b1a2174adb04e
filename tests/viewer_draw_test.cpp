// Drawing a canvas to pixels: letter widths and the 9th column, blink and iCE colours, fonts of
// 256 and 512 letters and any height, the art's palette, 24-bit cells, scale, and bands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/draw.h"

namespace {

using viewer::ArtFont;
using viewer::Canvas;
using viewer::Cell;
using viewer::DrawSettings;
using viewer::Pixels;
using viewer::Rgb;

// A font whose every letter is one pattern on every line, but letter `marked` (and, with 512
// letters, `marked` + 256) another.
ArtFont PatternFont(int height, int glyphs, std::uint8_t plain, int marked = -1,
                    std::uint8_t mark = 0) {
    ArtFont f;
    f.height = height;
    f.glyphs = glyphs;
    // Each byte is one line of a letter, bit 7 its leftmost dot, and letters follow one another,
    // so line y of letter n sits at n * height + y.
    f.bits.assign(std::size_t(height * glyphs), plain);
    if (marked >= 0)
        for (int y = 0; y < height; ++y) f.bits[std::size_t(marked * height + y)] = mark;
    return f;
}

Cell C(std::uint8_t ch, std::uint8_t attr) {
    Cell c;
    c.ch = ch;
    c.attr = attr;
    return c;
}

Cell Rgb24(std::uint8_t ch, bool has_fg, Rgb fg, bool has_bg, Rgb bg) {
    Cell c;
    c.ch = ch;
    c.has_fg_rgb = has_fg;
    c.fg_rgb = fg;
    c.has_bg_rgb = has_bg;
    c.bg_rgb = bg;
    return c;
}

Canvas OneRow(std::vector<Cell> cells) {
    Canvas c;
    // The width is read before the move, because a moved-from vector need not keep its size.
    c.width = int(cells.size());
    c.cells = std::move(cells);
    return c;
}

// The first pixel line as 'x' (foreground index) and '.' (background index).
std::string Line(const Pixels& p, std::uint8_t fg, std::uint8_t bg, int y = 0) {
    std::string s;
    for (int x = 0; x < p.width; ++x) {
        // Takes one byte per pixel, so the picture must be indexed. An index that is neither of
        // the two expected ones becomes '?', so a wrong colour fails the comparison instead of
        // passing for background.
        std::uint8_t v = p.data[std::size_t(y * p.width + x)];
        s += v == fg ? 'x' : v == bg ? '.' : '?';
    }
    return s;
}

TEST(ViewerDraw, LetterWidthAndTheNinthColumnOfLineCharacters) {
    struct Case {
        const char* name;
        std::uint8_t ch;
        int dots;
        const char* line;
    };
    const Case cases[] = {
        {"letter, 8 dots", 'A', 8, "x......x"},
        {"letter, 9 dots: 9th blank", 'A', 9, "x......x."},
        {"line character, 9 dots: 9th repeats the 8th", 0xC4, 9, "x......xx"},
        {"last line character", 0xDF, 9, "x......xx"},
        {"first character past the line characters", 0xE0, 9, "x......x."},
        {"character before the line characters", 0xBF, 9, "x......x."},
    };
    // 0x81 lights the first and the eighth dot. With the eighth lit, a ninth dot that repeats it
    // differs from a blank one.
    ArtFont font = PatternFont(16, 256, 0x81);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawSettings s;
        s.font = &font;
        s.dots = c.dots;
        // Attribute 0x1E holds foreground 0x0E in its low four bits and background 0x01 in the
        // high ones.
        Pixels p = viewer::Draw(OneRow({C(c.ch, 0x1E)}), s);
        ASSERT_TRUE(p.indexed);
        EXPECT_EQ(p.height, 16);
        EXPECT_EQ(Line(p, 0x0E, 0x01), c.line);
    }
}

TEST(ViewerDraw, BlinkShowsItsVisiblePhaseAndIceColoursBrightBackgrounds) {
    struct Case {
        const char* name;
        bool canvas_ice, settings_ice;
        std::uint8_t background;
    };
    const Case cases[] = {
        {"blink: background from bits 4-6", false, false, 0x04},
        {"iCE asked by the art", true, false, 0x0C},
        {"iCE asked by the caller", false, true, 0x0C},
    };
    ArtFont font = PatternFont(8, 256, 0xF0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 0xCA is 1100 1010 in binary: foreground 0x0A, high half 0x0C. When bit 7 means blink,
        // only bits 4-6 are left for the background, giving 0x04; with iCE colours from either
        // side all four bits count, giving 0x0C.
        Canvas canvas = OneRow({C('A', 0xCA)});
        canvas.ice = c.canvas_ice;
        DrawSettings s;
        s.font = &font;
        s.dots = 8;
        s.ice = c.settings_ice;
        EXPECT_EQ(Line(viewer::Draw(canvas, s), 0x0A, c.background), "xxxx....");
    }
}

TEST(ViewerDraw, TheArtsOwnFontOfAnyHeightAndItsSecondHalfOf512Letters) {
    struct Case {
        const char* name;
        int glyphs;
        std::uint8_t attr, fg;
        const char* line;
    };
    // Letter 'A' is marked in the first half; with 512 letters its twin 'A' + 256 too.
    const Case cases[] = {
        {"256 letters: bit 3 is brightness", 256, 0x0B, 0x0B, "xx......"},
        {"512 letters, bit 3 clear: first half", 512, 0x03, 0x03, "xx......"},
        {"512 letters, bit 3 set: second half, still bright", 512, 0x0B, 0x0B, "......xx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas = OneRow({C('A', c.attr)});
        canvas.font = PatternFont(5, c.glyphs, 0x00, 'A', 0xC0);
        // The twin gets 0x03, the two rightmost dots, where the first half has 0xC0, the two
        // leftmost, so the drawn line shows which half was used.
        if (c.glyphs == 512)
            for (int y = 0; y < 5; ++y) canvas.font->bits[std::size_t((256 + 'A') * 5 + y)] = 0x03;
        // Differs from the art's font in both height and ink: if it were used, the picture would
        // be 16 lines high and its dots all foreground.
        ArtFont other = PatternFont(16, 256, 0xFF);
        DrawSettings s;
        s.font = &other;  // the art's own font wins
        s.dots = 8;
        Pixels p = viewer::Draw(canvas, s);
        EXPECT_EQ(p.height, 5);
        EXPECT_EQ(Line(p, c.fg, 0x00, 4), c.line);
    }
}

TEST(ViewerDraw, ColoursComeFromTheArtsPaletteOrItsOwnRgbUntilMoreThan256) {
    // With letters one line high, cell n starts at data[n * 8]. 0x80 makes its first dot
    // foreground and the other seven background, so data[0] and data[1] give both colours of the
    // first cell.
    ArtFont font = PatternFont(1, 256, 0x80);
    DrawSettings s;
    s.font = &font;
    s.dots = 8;

    Canvas vga = OneRow({C('A', 0x1F)});
    Pixels p = viewer::Draw(vga, s);
    ASSERT_TRUE(p.indexed);
    EXPECT_EQ(p.palette[0x0F], (Rgb{255, 255, 255}));
    EXPECT_EQ(p.palette[0x01], (Rgb{0, 0, 170}));
    EXPECT_EQ(p.palette[0x06], (Rgb{170, 85, 0}));  // brown, not dark yellow

    Canvas own = vga;
    // The palette is filled with the standard colours first, since the next line dereferences it
    // to change a single entry.
    own.palette = viewer::VgaPalette();
    (*own.palette)[0x0F] = {1, 2, 3};
    EXPECT_EQ(viewer::Draw(own, s).palette[0x0F], (Rgb{1, 2, 3}));

    // 24-bit cells are indexed after the 16, each colour once.
    Cell rgb = Rgb24('A', true, {10, 20, 30}, true, {40, 50, 60});
    Pixels q = viewer::Draw(OneRow({rgb, rgb, C('A', 0x07)}), s);
    ASSERT_TRUE(q.indexed);
    // 16 base colours plus the two of `rgb`; the second, equal cell adds none, and the third uses
    // index 7 of the base set.
    ASSERT_EQ(q.palette.size(), 18u);
    EXPECT_EQ(q.palette[q.data[0]], (Rgb{10, 20, 30}));
    EXPECT_EQ(q.palette[q.data[1]], (Rgb{40, 50, 60}));
    EXPECT_EQ(q.data[8], q.data[0]);
    EXPECT_EQ(q.data[16], 0x07);

    // 16 + 241 colours need RGB.
    std::vector<Cell> many;
    // The blue and green parts stay fixed while red runs from 0 to 240, so these are 241 different
    // backgrounds. With the 16 base colours that makes 257, one more than a byte can index.
    for (int i = 0; i < 241; ++i)
        many.push_back(Rgb24(' ', false, {}, true, {std::uint8_t(i), 1, 2}));
    Pixels r = viewer::Draw(OneRow(many), s);
    EXPECT_FALSE(r.indexed);
    EXPECT_TRUE(r.palette.empty());
    ASSERT_EQ(r.data.size(), std::size_t(241 * 8 * 3));
    // A cell takes 8 dots of 3 bytes, so the last one starts at 240 * 24. Its first dot is
    // foreground, as the space has the 0x80 pattern too; adding 3 steps to the second dot, whose
    // red is 240.
    EXPECT_EQ(r.data[240 * 24 + 3], 240);
    EXPECT_EQ(r.data[240 * 24 + 4], 1);
    // One cell fewer leaves 16 + 240 = 256 colours, the most that still fit an index.
    many.pop_back();
    EXPECT_TRUE(viewer::Draw(OneRow(many), s).indexed);
}

TEST(ViewerDraw, AScaleRepeatsEveryPixelBothWays) {
    ArtFont font = PatternFont(2, 256, 0x00, 'A', 0x80);
    // The second line lights the second dot instead of the first, so repeats across and down can
    // be told apart.
    font.bits['A' * 2 + 1] = 0x40;
    DrawSettings s;
    s.font = &font;
    s.dots = 8;
    s.scale = 3;
    Pixels p = viewer::Draw(OneRow({C('A', 0x0F)}), s);
    ASSERT_EQ(p.width, 24);
    ASSERT_EQ(p.height, 6);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(Line(p, 0x0F, 0, y), "xxx" + std::string(21, '.'));
    for (int y = 3; y < 6; ++y) EXPECT_EQ(Line(p, 0x0F, 0, y), "...xxx" + std::string(18, '.'));
}

TEST(ViewerDraw, BandsOfRowsMakeTheWholePictureAndRowsPastTheEndAreBlank) {
    ArtFont font = PatternFont(4, 256, 0x3C);
    Canvas canvas;
    canvas.width = 3;
    // 15 cells at width 3 make five rows. Attributes 0 to 14 all have background 0 and each a
    // different foreground, so swapped cells would show.
    for (int i = 0; i < 15; ++i) canvas.cells.push_back(C(std::uint8_t('A' + i), std::uint8_t(i)));
    DrawSettings s;
    s.font = &font;
    s.scale = 2;
    Pixels whole = viewer::Draw(canvas, s);
    // The look is worked out once from the whole canvas and shared by the bands, so that their
    // bytes can be compared with the whole picture's.
    viewer::Look look = viewer::LookOf(canvas, s);
    std::vector<std::uint8_t> joined;
    // Bands start at rows 0, 2 and 4. Five rows do not divide by two, so the last band asks for
    // row 5, which the canvas does not have.
    for (int top = 0; top < canvas.Rows(); top += 2) {
        Pixels band = viewer::DrawRows(canvas, look, top, 2);
        joined.insert(joined.end(), band.data.begin(), band.data.end());
    }
    // Must hold before the next check, which would otherwise form an iterator past the end of
    // `joined`.
    ASSERT_GE(joined.size(), whole.data.size());
    EXPECT_EQ(std::vector<std::uint8_t>(joined.begin(), joined.begin() + whole.data.size()),
              whole.data);
    // The 6th row of the last band lies past the end: light grey on black blanks.
    const std::size_t past = whole.data.size();
    // Every letter of this font has both lit and unlit dots, the space included, so blanks show
    // foreground 7 as well as background 0.
    for (std::size_t i = past; i < joined.size(); ++i)
        ASSERT_EQ(joined[i] == 7 || joined[i] == 0, true);
}

TEST(ViewerDraw, WithoutAnyFontOnlyBackgroundsAreDrawn) {
    // Neither the canvas nor the settings bring a font. The picture still gets a cell of 9 by 16
    // dots, filled with background 4; foreground 0x0F must not appear.
    Pixels p = viewer::Draw(OneRow({C('A', 0x4F)}), DrawSettings{});
    EXPECT_EQ(p.height, 16);
    EXPECT_EQ(Line(p, 0x0F, 0x04), std::string(9, '.'));
}

}  // namespace

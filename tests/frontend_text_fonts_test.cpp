// The text mode's letters as the VGA's registers make them: the maximum scan line register
// gives their height and so the rows on the 400 lines, the character map select register the
// font maps that attribute bit 3 picks between.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "frontend/render.h"
#include "pc/bios_video.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "screen/text.h"
#include "support/machine.h"

namespace {

using frontend::Image;
using testing_support::TimeInFrame;

class TextFontsTest : public testing_support::MachineTest {};

void PutCell(int column, int row, std::uint8_t ch, std::uint8_t attr) {
    std::uint8_t* cell = pc::vga::TextMemory() + (row * pc::vga::text_columns + column) * 2;
    cell[0] = ch;
    cell[1] = attr;
}

// Every glyph of a font map `lines` high, each line the same bits.
void FillMap(int map, int lines, std::uint8_t bits) {
    std::vector<std::uint8_t> glyphs(std::size_t(256 * lines), bits);
    pc::vga::LoadFont(glyphs.data(), 0, 256, lines, map);
}

// The bits of the first line of cell (0, 0), read back from its pixels.
std::uint8_t FirstLineBits(const Image& img) {
    std::uint8_t bits = 0;
    const std::uint32_t bg = img.pixels[8];  // the ninth column of a letter that is no line
    for (int x = 0; x < 8; ++x)
        if (img.pixels[std::size_t(x)] != bg) bits |= std::uint8_t(0x80 >> x);
    return bits;
}

struct MapCase {
    std::uint8_t specifier;
    int map_clear, map_set;  // for attribute bit 3 clear and set
};

// Each map's glyphs light one dot of their own, so the dot shows which map a cell reads.
TEST_F(TextFontsTest, AttributeBit3PicksTheMapTheSelectRegisterNames) {
    const MapCase cases[] = {
        {0x00, 0, 0}, {0x04, 0, 1}, {0x01, 1, 0}, {0x0E, 2, 3},
        {0x10, 4, 0}, {0x20, 0, 4}, {0x3F, 7, 7}, {0x1B, 7, 2},
    };
    for (int map = 0; map < pc::vga::font_maps; ++map)
        FillMap(map, pc::vga::glyph_rows, std::uint8_t(0x80 >> map));
    // The 16-row form of the font is map 0's, whatever the other maps hold.
    const auto& font16 = pc::vga::Display().font;
    EXPECT_TRUE(
        std::all_of(font16.begin(), font16.end(), [](std::uint8_t b) { return b == 0x80; }));
    for (const MapCase& c : cases) {
        pc::bios::SetFontBlocks(c.specifier);
        for (auto [attr, map] : {std::pair{0x07, c.map_clear}, std::pair{0x0F, c.map_set}}) {
            PutCell(0, 0, 'A', std::uint8_t(attr));
            Image img;
            frontend::RenderFrame(TimeInFrame(1), img);
            EXPECT_EQ(FirstLineBits(img), 0x80 >> map)
                << "select " << int(c.specifier) << ", attribute " << attr;
        }
    }
}

struct HeightCase {
    int lines;
    int rows, whole_rows;
};

// A font of `lines` lines loaded through the BIOS: the cell of the last row starts at its
// row's first line and stops at the 400th; the BIOS's data area says rows and height.
TEST_F(TextFontsTest, FontHeightMakesTheRowsOfTheScreen) {
    const HeightCase cases[] = {
        {16, 25, 25}, {8, 50, 50}, {14, 29, 28}, {32, 13, 12}, {1, 204, 204}};
    for (const HeightCase& c : cases) {
        std::vector<std::uint8_t> glyphs(std::size_t(256 * c.lines), 0xFF);
        pc::bios::LoadUserFont(glyphs.data(), 0, 256, c.lines);
        const pc::vga::State& s = pc::vga::Display();
        EXPECT_EQ(pc::vga::TextRows(s), c.rows) << c.lines;
        EXPECT_EQ(pc::bios::DataArea(0x84), c.whole_rows - 1) << c.lines;
        EXPECT_EQ(pc::bios::DataArea(0x85), c.lines) << c.lines;
        for (int i = 0; i < 0x8000; i += 2)
            pc::vga::TextMemory()[i] = ' ', pc::vga::TextMemory()[i + 1] = 0;
        PutCell(0, c.rows - 1, 0xDB, 0x0F);  // a full block, white on black
        Image img;
        frontend::RenderFrame(TimeInFrame(1), img);
        ASSERT_EQ(img.height, pc::vga::text_scan_lines);
        const int top = (c.rows - 1) * c.lines;
        const std::uint32_t black = img.pixels[0];
        for (int y = 0; y < img.height; ++y) {
            bool lit = y >= top && y < top + c.lines;
            EXPECT_EQ(img.pixels[std::size_t(y) * std::size_t(img.width)] != black, lit)
                << c.lines << "-line letters, line " << y;
        }
    }
}

// The cache draws what a full render draws when the letters' height, the maps or a map's
// glyphs change, and names every row that changed.
TEST_F(TextFontsTest, FrameCacheFollowsHeightAndMaps) {
    const frontend::PixelOrder order{16, 8, 0, 0};
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"first frame", [] { PutCell(3, 20, 'x', 0x0E), PutCell(4, 40, 'y', 0x07); }},
        {"8-line letters", [] { FillMap(0, 8, 0x18), pc::bios::LoadUserFont(nullptr, 0, 0, 8); }},
        {"a second map", [] { FillMap(1, 8, 0x81), pc::bios::SetFontBlocks(0x04); }},
        {"a glyph of the second map", [] { FillMap(1, 8, 0x42); }},
        {"one map again", [] { pc::bios::SetFontBlocks(0); }},
        {"16-line letters", [] { screen::SetVideoMode(3), PutCell(3, 20, 'x', 0x0E); }},
    };
    frontend::FrameCache cache;
    const std::int64_t t = TimeInFrame(1);
    for (const Step& step : steps) {
        step.change();
        const auto& bands = cache.Update(t, order);
        Image full;
        frontend::RenderFrame(t, full, order);
        ASSERT_EQ(cache.image().pixels, full.pixels) << step.what;
        EXPECT_FALSE(bands.empty()) << step.what;
    }
}

}  // namespace

// What a person sees: the renderer's pixels for text cells, blink, the cursor, the 256-colour
// modes and screen blanking.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "frontend/render.h"
#include "pc/bios_video.h"
#include "pc/ports.h"
#include "pc/vesa.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "support/machine.h"

namespace {

using frontend::Image;
using testing_support::TimeInFrame;

// The fixture adds nothing to MachineTest. Its tests put the emulated machine into a state through
// the screen and pc calls, render one frame at a chosen time and compare pixels with colours
// worked out from the DAC registers.
class RenderTest : public testing_support::MachineTest {};

// Widens 6-bit DAC components to 8 bits by repeating their top two bits at the bottom, so 0 stays
// 0, 42 becomes 168 + 2 = 170 and 63 becomes 255. Red goes in the low byte and alpha is full.
// Components must lie within 0 to 63.
std::uint32_t Rgba(int r, int g, int b) {
    auto up = [](int v) { return std::uint32_t((v << 2) | (v >> 4)); };
    return up(r) | up(g) << 8 | up(b) << 16 | 0xFF000000u;
}
// Reads the register at the moment of the call, so an expectation built with it follows any
// palette change made before. Call it only after the test has set its colours.
std::uint32_t DacRgba(int reg) {
    const pc::dac::Rgb& c = pc::dac::Registers()[reg];
    return Rgba(c.r, c.g, c.b);
}
// Uses the renderer's default pixel order, the one Rgba builds; the cache tests pass an order of
// their own and so do not use this helper.
Image Render(std::int64_t t = 0) {
    Image img;
    frontend::RenderFrame(t, img);
    return img;
}
// Pixels are stored row after row without padding. Nothing checks the range, so x and y must lie
// inside the image.
std::uint32_t Px(const Image& img, int x, int y) {
    return img.pixels[y * img.width + x];
}

// Writes straight into text memory. Column and row count from 1, unlike the BIOS cursor position,
// which counts from 0. Column 3 of row 2 is cell 80 + 2 = 82, at byte 164.
void PutCell(int column, int row, std::uint8_t ch, std::uint8_t attr) {
    std::uint8_t* cell =
        screen::TextScreen() + ((row - 1) * pc::vga::text_columns + column - 1) * 2;
    cell[0] = ch;
    cell[1] = attr;
}

// A font in which every glyph is the given rows pattern.
std::array<std::uint8_t, 4096> UniformFont(std::uint8_t row_bits) {
    // 256 glyphs of 16 bytes, one byte per scan line, make the 4096.
    std::array<std::uint8_t, 4096> f;
    f.fill(row_bits);
    return f;
}

// set_mode is a plain function pointer, so the lambdas given for it cannot capture anything.
struct SizeCase {
    const char* name;
    void (*set_mode)();
    int width, height;
};

TEST_F(RenderTest, OutputSizeFollowsTheMode) {
    const SizeCase cases[] = {
        {"text", [] { screen::SetVideoMode(3); }, 720, 400},
        {"mode 19", [] { screen::SetVideoMode(19); }, 320, 200},
        {"vesa", [] { pc::vesa::SetMode(0x101); }, 640, 480},
    };
    for (const SizeCase& c : cases) {
        // The machine is not reset between cases, so each mode is set on top of the one before it,
        // and the size has to follow every switch.
        c.set_mode();
        Image img = Render();
        EXPECT_EQ(img.width, c.width) << c.name;
        EXPECT_EQ(img.height, c.height) << c.name;
        EXPECT_EQ(img.pixels.size(), std::size_t(c.width * c.height)) << c.name;
    }
}

TEST_F(RenderTest, TextCellShowsTheGlyphInItsColours) {
    screen::SetDacRegister(20, 1, 2, 3);     // text colour 6
    screen::SetDacRegister(62, 60, 50, 40);  // text colour 14
    // The high nibble of the attribute is the background and the low one the foreground. 0x6E is
    // colour 14 on 6 and 0x06 is colour 6 on black, so colour 6 is checked in both roles. Text
    // colours reach the DAC through a mapping: 6 uses register 20 and 14 uses register 62.
    PutCell(3, 2, 'A', 0x6E);
    PutCell(4, 2, 'A', 0x06);
    Image img = Render();
    const std::uint8_t* glyph = pc::vga::Glyph(pc::vga::Display(), 0, 'A');
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            // Bit 7 of a glyph byte is the leftmost pixel.
            bool lit = glyph[y] >> (7 - x) & 1;
            // Cells are 9 pixels wide and 16 high, so column 3 starts at x = 18 and row 2 at y =
            // 16. The loop stops at 8 pixels because the ninth column has rules of its own, tested
            // below.
            ASSERT_EQ(Px(img, 2 * 9 + x, 16 + y), lit ? Rgba(60, 50, 40) : Rgba(1, 2, 3));
            ASSERT_EQ(Px(img, 3 * 9 + x, 16 + y), lit ? Rgba(1, 2, 3) : DacRgba(0));
        }
}

TEST_F(RenderTest, NinthColumnRepeatsTheEighthOnlyForLineCharacters) {
    auto font = UniformFont(0x01);  // only the eighth column lit
    screen::LoadFont(font.data());
    // 0xBF and 0xE0 sit just outside the repeating range 0xC0 to 0xDF, and 0xC0 and 0xDF are its
    // ends. 0xB3 is a line character too, but lies below the range and gets a blank ninth column.
    const int codes[] = {0x41, 0xB3, 0xBF, 0xC0, 0xC4, 0xCD, 0xDB, 0xDF, 0xE0, 0xFE, 0x00};
    for (int i = 0; i < 11; ++i) PutCell(i + 1, 1, std::uint8_t(codes[i]), 0x0F);
    Image img = Render();
    for (int i = 0; i < 11; ++i) {
        bool line = codes[i] >= 0xC0 && codes[i] <= 0xDF;
        for (int y = 0; y < 16; ++y) {
            // Attribute 0x0F is colour 15, which the text palette maps to register 63. The eighth
            // column must be lit for all codes, or the check of the ninth would prove nothing.
            ASSERT_EQ(Px(img, i * 9 + 7, y), DacRgba(63)) << codes[i];
            ASSERT_EQ(Px(img, i * 9 + 8, y), line ? DacRgba(63) : DacRgba(0)) << codes[i];
        }
    }
}

TEST_F(RenderTest, BlinkHidesTheForegroundInTheSecondHalfOf32Frames) {
    auto font = UniformFont(0xFF);
    screen::LoadFont(font.data());
    // Bit 7 of the attribute means blink and is not part of the background: 0x9E is colour 14 on
    // colour 1, like 0x1E. With a font that is lit everywhere, any pixel of the cell shows the
    // foreground.
    PutCell(1, 1, 'x', 0x9E);  // blinking yellow on blue
    PutCell(2, 1, 'x', 0x1E);  // steady
    // The frames stand on both sides of the switches at 16, 32 and 48, so a phase that is off by
    // one frame fails.
    for (int frame : {1, 15, 16, 31, 32, 47, 48}) {
        std::int64_t t = TimeInFrame(frame);
        // Makes sure the time really falls in the intended frame before the picture is judged by
        // it.
        ASSERT_EQ(pc::vga::FrameAt(t), frame);
        Image img = Render(t);
        bool on = frame % 32 < 16;
        EXPECT_EQ(Px(img, 4, 4), on ? DacRgba(62) : DacRgba(1)) << frame;
        EXPECT_EQ(Px(img, 9 + 4, 4), DacRgba(62)) << frame;
    }
}

TEST_F(RenderTest, CursorIsDrawnAtTheBiosPositionAndBlinks) {
    pc::bios::SetCursorPosition(5, 3);  // column 6, row 4
    // A space has no lit pixels, so colour 10 (register 58) can come only from the cursor, and the
    // rest of the cell is the blue background.
    PutCell(6, 4, ' ', 0x1A);
    // The cursor is shown in frame 2 and hidden in frame 10. Blinking text would still be visible
    // in frame 10, so a cursor that used the text's slower phase would fail here.
    Image on = Render(TimeInFrame(2));
    Image off = Render(TimeInFrame(10));
    for (int x = 0; x < 9; ++x) {
        // Mode 3's cursor covers scan lines 13 and 14 of the cell, all nine columns.
        for (int y : {13, 14}) {
            EXPECT_EQ(Px(on, 5 * 9 + x, 3 * 16 + y), DacRgba(58)) << x << "," << y;
            EXPECT_EQ(Px(off, 5 * 9 + x, 3 * 16 + y), DacRgba(1)) << x << "," << y;
        }
        EXPECT_EQ(Px(on, 5 * 9 + x, 3 * 16 + 12), DacRgba(1));
        EXPECT_EQ(Px(on, 5 * 9 + x, 3 * 16 + 15), DacRgba(1));
    }
}

TEST_F(RenderTest, CursorRowsDoNotWidenTheRowsBelowThem) {
    // Only the eighth column is lit, so a ninth column wrongly repeated from it would show up at x
    // = 8.
    auto font = UniformFont(0x01);
    screen::LoadFont(font.data());
    screen::SetVideoMode(3);
    // Loaded again after the mode set, so the test does not depend on what the mode set does to
    // the font.
    screen::LoadFont(font.data());
    pc::bios::SetCursorShape(13, 14);  // visible again
    pc::bios::SetCursorPosition(0, 0);
    PutCell(1, 1, 'A', 0x07);
    Image img = Render(TimeInFrame(2));
    EXPECT_EQ(Px(img, 8, 14), DacRgba(7));  // cursor line
    EXPECT_EQ(Px(img, 8, 15), DacRgba(0));  // glyph line below: 'A' has no ninth column
}

TEST_F(RenderTest, HiddenCursorIsNotDrawn) {
    pc::bios::SetCursorPosition(0, 0);
    PutCell(1, 1, ' ', 0x07);
    screen::HideCursor();
    // Frame 2 is in the phase in which a cursor would be drawn, so a black cell here comes from
    // hiding it and not from its blink.
    Image img = Render(TimeInFrame(2));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(Px(img, x, y), DacRgba(0)) << x << "," << y;
}

TEST_F(RenderTest, ChainedMode19ShowsEachByteAtItsPixel) {
    screen::SetVideoMode(19);
    screen::SetDacRegister(42, 10, 20, 30);
    const int points[][2] = {{0, 0}, {1, 0}, {3, 7}, {319, 0}, {100, 150}, {319, 199}};
    // The offset in the window is y * 320 + x, so the point 100,150 is byte 48100.
    for (const auto& p : points) pc::vga::WriteA000(std::uint32_t(p[1] * 320 + p[0]), 42);
    Image img = Render();
    int lit = 0;
    // Counts the lit pixels of the whole picture, so a byte that also appeared in a second place
    // would be noticed, which the check of the six points alone would miss.
    for (std::uint32_t px : img.pixels) lit += px == Rgba(10, 20, 30);
    EXPECT_EQ(lit, 6);
    for (const auto& p : points) EXPECT_EQ(Px(img, p[0], p[1]), Rgba(10, 20, 30)) << p[0];
}

// The index must go out first, since the data port writes to whichever register was selected last.
void Seq(int index, int value) {
    pc::Out(pc::port::seq_index, std::uint8_t(index));
    pc::Out(pc::port::seq_data, std::uint8_t(value));
}
// Works like Seq, for the CRT controller's pair of ports.
void Crtc(int index, int value) {
    pc::Out(pc::port::crtc_index, std::uint8_t(index));
    pc::Out(pc::port::crtc_data, std::uint8_t(value));
}

TEST_F(RenderTest, UnchainedMode19ReadsFourPlanesFromTheStartAddress) {
    screen::SetVideoMode(19);
    // Unchained, byte mode, 80 bytes a line: the picture starts at the start address.
    Seq(pc::vga::seq::memory_mode, pc::vga::seq::extended_memory | pc::vga::seq::odd_even_off);
    // The VGA keeps its doubleword addressing bit in the underline register. Writing zero clears
    // it, which byte mode needs besides the bit in mode_control.
    Crtc(pc::vga::crtc::underline, 0x00);
    Crtc(pc::vga::crtc::mode_control, pc::vga::crtc::bios_mode_control | pc::vga::crtc::byte_mode);
    // 242 bytes: three lines and two bytes, or eight pixels, into the line. If the renderer
    // ignored the start address, the pixels would land elsewhere in both directions.
    const std::uint16_t start = 80 * 3 + 2;
    Crtc(pc::vga::crtc::start_high, start >> 8);
    Crtc(pc::vga::crtc::start_low, start & 0xFF);
    for (int plane = 0; plane < 4; ++plane) {
        // The map mask has one bit per plane, so the four writes to the same address land in four
        // different planes and do not overwrite one another.
        Seq(pc::vga::seq::map_mask, 1 << plane);
        pc::vga::WriteA000(start + 10 * 80 + 7, std::uint8_t(100 + plane));
    }
    Image img = Render();
    for (int plane = 0; plane < 4; ++plane) {
        // Address start + 10 * 80 + 7 is line 10, pixels 28 to 31, one per plane.
        EXPECT_EQ(Px(img, 28 + plane, 10), DacRgba(100 + plane)) << plane;
    }
    // The neighbours on both sides stay empty, so each byte covers just one pixel of its group of
    // four.
    EXPECT_EQ(Px(img, 27, 10), DacRgba(0));
    EXPECT_EQ(Px(img, 32, 10), DacRgba(0));
}

TEST_F(RenderTest, ScreenOffRendersBlack) {
    for (int mode : {3, 19}) {
        screen::SetVideoMode(std::uint8_t(mode));
        // Every register is set to white, so whatever the memory holds would show as white, and
        // black can come only from the blanking.
        for (int i = 0; i < 256; ++i) screen::SetDacRegister(std::uint8_t(i), 63, 63, 63);
        Seq(pc::vga::seq::clocking_mode, pc::vga::seq::screen_off | pc::vga::seq::eight_dots);
        Image img = Render();
        for (std::uint32_t px : img.pixels) ASSERT_EQ(px, 0xFF000000u) << mode;
        Seq(pc::vga::seq::clocking_mode, pc::vga::seq::eight_dots);
        // Switching the screen on again must bring the picture back, so blanking may not disturb
        // the memory or the palette.
        EXPECT_EQ(Render().pixels[0], Rgba(63, 63, 63)) << mode;
    }
}

TEST_F(RenderTest, VesaShowsTheFrameBufferLinearly) {
    pc::vesa::SetMode(0x101);
    screen::SetDacRegister(5, 1, 2, 3);
    pc::vesa::ModeInfo info;
    pc::vesa::GetModeInfo(0x101, info);
    // Bytes 12 to 15 of the mode information hold the address of the window function, low byte
    // first.
    std::uint32_t fn = info[12] | info[13] << 8 | info[14] << 16 | std::uint32_t(info[15]) << 24;
    std::uint32_t at = 300 * 640 + 100;
    // The pixel is byte 192100 of the frame buffer. The window is 64K wide, so it is moved to
    // position 2, and the write goes to the remaining offset 61028.
    pc::vesa::CallWindowFunction(fn, 0, 0, std::uint16_t(at >> 16));
    pc::vga::WriteA000(at & 0xFFFF, 5);
    Image img = Render();
    EXPECT_EQ(Px(img, 100, 300), Rgba(1, 2, 3));
    EXPECT_EQ(Px(img, 101, 300), DacRgba(0));
}

TEST_F(RenderTest, FrameSignatureChangesWithWhatIsShown) {
    std::uint64_t a = frontend::FrameSignature(TimeInFrame(1));
    // The same state at the same time must give the same signature, or an unchanged frame would
    // look new.
    EXPECT_EQ(frontend::FrameSignature(TimeInFrame(1)), a);
    screen::SetDacRegister(1, 1, 1, 1);
    std::uint64_t b = frontend::FrameSignature(TimeInFrame(1));
    EXPECT_NE(b, a);
    // The bottom right cell is the last of the screen, so a signature that stopped short of the
    // end would fail here.
    PutCell(80, 25, 'z', 0x07);
    EXPECT_NE(frontend::FrameSignature(TimeInFrame(1)), b);
}

TEST_F(RenderTest, FrameSignatureFollowsBlinkAndCursorOnlyWhenShown) {
    screen::HideCursor();
    std::uint64_t still = frontend::FrameSignature(TimeInFrame(1));
    // With the cursor hidden and no cell blinking, these frames look alike, although they fall in
    // different phases of both the cursor's and the text's blink.
    for (int frame : {8, 16, 24, 40})
        EXPECT_EQ(frontend::FrameSignature(TimeInFrame(frame)), still);
    // 0x87 sets the blink bit. Frames 1 and 15 are in the same half of the blink, while 15 and 16
    // lie on either side of the switch.
    PutCell(1, 1, 'b', 0x87);
    EXPECT_EQ(frontend::FrameSignature(TimeInFrame(1)), frontend::FrameSignature(TimeInFrame(15)));
    EXPECT_NE(frontend::FrameSignature(TimeInFrame(15)), frontend::FrameSignature(TimeInFrame(16)));
    // The blink bit is cleared first, so the difference between frames 7 and 8 can come only from
    // the cursor.
    PutCell(1, 1, 'b', 0x07);
    pc::bios::SetCursorShape(13, 14);
    EXPECT_NE(frontend::FrameSignature(TimeInFrame(7)), frontend::FrameSignature(TimeInFrame(8)));
}

void ExpectChangesInside(const Image& before, const Image& after,
                         const std::vector<frontend::RowBand>& bands, const char* what);

// The cache redraws only what changed, and what it holds is always the whole frame.
TEST_F(RenderTest, FrameCacheMatchesAFullRenderAndNamesOnlyTheChangedRows) {
    const frontend::PixelOrder window_order{16, 8, 0, 0};  // X11's XRGB
    // The steps build on each other: each runs on the state left by those before it, and its rows
    // are what changed since the previous update. Inserting or moving a step can alter the
    // expectations after it.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<int> rows;  // the text rows reported changed; {-1}: a whole graphics frame
        // The edges are pixels, with the right one excluded: column 5 alone is {36, 45}, and
        // columns 3 to 7 are {18, 63}. A right edge of 0 means that the columns are not checked.
        std::array<int, 2> columns = {};  // the first band's columns, when set
    };
    std::vector<int> all_rows(25);
    for (int r = 0; r < 25; ++r) all_rows[r] = r;
    const std::vector<Step> steps = {
        {"first frame", [] {}, all_rows},
        {"nothing", [] {}, {}},
        {"one cell", [] { PutCell(5, 3, 'Z', 0x1F); }, {2}, {36, 45}},
        {"two rows", [] { PutCell(1, 1, 'a', 0x07), PutCell(80, 25, 'b', 0x4E); }, {0, 24}, {0, 9}},
        {"two cells of a row and those between",
         [] { PutCell(3, 10, 'x', 0x2E), PutCell(7, 10, 'y', 0x2E); },
         {9},
         {18, 63}},
        {"a colour only cell 5,3 shows", [] { screen::SetDacRegister(1, 9, 9, 9); }, {2}},
        {"a space's text colour, which shows nowhere", [] { PutCell(10, 12, ' ', 0x03); }, {}},
        {"a step of the colour its blank shows nothing of",
         [] { screen::SetDacRegister(3, 9, 9, 9); },
         {}},
        {"a letter in that colour", [] { PutCell(10, 12, 'k', 0x03); }, {11}},
        {"a step of it again", [] { screen::SetDacRegister(3, 20, 9, 9); }, {11}},
        // From the top left corner to row 8, and its shape.
        {"the cursor moves",
         [] { pc::bios::SetCursorShape(6, 7), pc::bios::SetCursorPosition(9, 7); },
         {0, 7}},
        {"a new font", [] { screen::LoadFont(UniformFont(0x3C).data()); }, all_rows},
        {"graphics", [] { screen::SetVideoMode(19); }, {-1}},
        {"text again", [] { screen::SetVideoMode(3), PutCell(2, 2, 'q', 0x2A); }, all_rows},
    };
    frontend::FrameCache cache;
    // The time stands still for all steps, so neither blink can add rows that the step did not
    // change.
    std::int64_t t = TimeInFrame(1);
    Image before;
    for (const Step& step : steps) {
        step.change();
        const std::vector<frontend::RowBand>& bands = cache.Update(t, window_order);
        // Rendered from scratch without the cache, as the reference for what the cache holds.
        Image full;
        frontend::RenderFrame(t, full, window_order);
        ASSERT_EQ(cache.image().pixels, full.pixels) << step.what;
        std::vector<int> rows;
        for (const auto& b : bands) rows.push_back(b.last - b.first == 16 ? b.first / 16 : -1);
        EXPECT_EQ(rows, step.rows) << step.what;
        if (step.columns[1] && !bands.empty()) {
            EXPECT_EQ((std::array<int, 2>{bands[0].left, bands[0].right}), step.columns)
                << step.what;
        }
        // Before the first step the old image is still empty, so the bands have to cover the whole
        // first frame.
        ExpectChangesInside(before, full, bands, step.what);
        before = full;
    }
}

// Relies on the data port following directly after its index port, as it does for both the
// sequencer and the CRT controller.
void Register(std::uint16_t index_port, std::uint8_t index, std::uint8_t value) {
    pc::vga::WritePort(index_port, index);
    pc::vga::WritePort(index_port + 1, value);
}

// Every pixel of `after` that differs from `before` lies in one of the bands: what a window
// presents leaves nothing of the last frame on the screen.
void ExpectChangesInside(const Image& before, const Image& after,
                         const std::vector<frontend::RowBand>& bands, const char* what) {
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            // After a change of size nothing of the old picture can be reused, so every pixel then
            // counts as changed.
            bool same_size = before.width == after.width && before.height == after.height;
            if (same_size &&
                before.pixels[y * after.width + x] == after.pixels[y * after.width + x])
                continue;
            // Bands exclude their last line and right column, so {105, 106, 261, 262} holds a
            // single pixel.
            bool inside = std::any_of(bands.begin(), bands.end(), [&](const frontend::RowBand& b) {
                return y >= b.first && y < b.last && x >= b.left && x < b.right;
            });
            // A failed assertion leaves only this helper; the calling test goes on with its next
            // step.
            ASSERT_TRUE(inside) << what << ": pixel " << x << "," << y << " changed outside";
        }
    }
}

// In the graphics modes the cache presents the lines that a write, a page flip or a palette
// step changed, and nothing when the pixels are those of the last frame.
TEST_F(RenderTest, FrameCacheFollowsGraphicsDamageLineByLine) {
    using Bands = std::vector<std::array<int, 4>>;   // first, last, left, right
    const std::vector<std::uint8_t> nines(1281, 9);  // two lines and a pixel
    // These steps are cumulative too. Bytes written in the chained mode are read again after the
    // switch to unchained, and each page keeps what earlier steps wrote to it.
    struct Step {
        const char* what;
        std::function<void()> change;
        Bands lines;  // the lines [first, last) and columns [left, right) of each band
    };
    const std::vector<Step> steps = {
        {"the VESA mode",
         [] { pc::vesa::SetMode(pc::vesa::mode_640x480x256); },
         {{0, 480, 0, 640}}},
        {"nothing", [] {}, {}},
        // Byte 65536 + 1925 of the frame buffer: line 105, column 261.
        {"a pixel through a moved window",
         [] { pc::vga::SetVesaWindow(65536), pc::vga::WriteA000(640 * 3 + 5, 7); },
         {{105, 106, 261, 262}}},
        {"the same byte again", [] { pc::vga::WriteA000(640 * 3 + 5, 7); }, {}},
        {"a colour no line shows", [] { screen::SetDacRegister(200, 1, 2, 3); }, {}},
        {"a colour only line 105 shows",
         [] { screen::SetDacRegister(7, 40, 0, 0); },
         {{105, 106, 0, 640}}},
        {"a block over lines 0 to 2",
         [&nines] { pc::vga::SetVesaWindow(0), pc::vga::WriteA000Block(0, nines.data(), 1281); },
         {{0, 3, 0, 640}}},
        {"mode 19", [] { screen::SetVideoMode(19); }, {{0, 200, 0, 320}}},
        {"a chained block over lines 20 and 21",
         [&nines] { pc::vga::WriteA000Block(320 * 20, nines.data(), 640); },
         {{20, 22, 0, 320}}},
        {"and the same lines cleared",
         [] {
             const std::vector<std::uint8_t> zeros(640, 0);
             pc::vga::WriteA000Block(320 * 20, zeros.data(), 640);
         },
         {{20, 22, 0, 320}}},
        {"a chained pixel on line 10",
         [] { pc::vga::WriteA000(320 * 10 + 3, 5); },
         {{10, 11, 3, 4}}},
        // Unchained, plane 3's byte 3200 is the fourth pixel of line 40.
        {"unchained",
         [] { Register(pc::port::seq_index, pc::vga::seq::memory_mode, 0x06); },
         {{10, 11, 3, 4}, {40, 41, 3, 4}}},
        {"plane 1 only, on line 50",
         [] {
             // Mask 0x02 selects plane 1, and byte 7 of the line starts at pixel 28, so the write
             // lights pixel 29.
             Register(pc::port::seq_index, pc::vga::seq::map_mask, 0x02);
             pc::vga::WriteA000(80 * 50 + 7, 6);
         },
         {{50, 51, 29, 30}}},
        {"the same picture on the hidden page",
         [] {
             pc::vga::WriteA000(0x8000 + 80 * 50 + 7, 6);
             // Plane 3 stays selected for the later steps, so a byte at the start of a line shows
             // at pixel 3.
             Register(pc::port::seq_index, pc::vga::seq::map_mask, 0x08);
             pc::vga::WriteA000(0x8000 + 3200, 5);
         },
         {}},
        {"a flip to the identical page",
         [] { Register(pc::port::crtc_index, pc::vga::crtc::start_high, 0x80); },
         {}},
        {"a colour step under the flipped page",
         [] { screen::SetDacRegister(6, 0, 50, 0); },
         {{50, 51, 0, 320}}},
        {"a flip back to another page",
         [] {
             pc::vga::WriteA000(80 * 60, 1);
             Register(pc::port::crtc_index, pc::vga::crtc::start_high, 0x00);
         },
         {{60, 61, 3, 4}}},
        // Plane 3 still: the fourth pixel of lines 70 to 72.
        {"a column over lines 70 to 72",
         [&nines] { pc::vga::WriteA000Strided(80 * 70, 80, nines.data(), 3); },
         {{70, 73, 3, 4}}},
        {"the same column again",
         [&nines] { pc::vga::WriteA000Strided(80 * 70, 80, nines.data(), 3); },
         {}},
        // Plane 3's byte 0x8000 + 6402: the twelfth pixel of the hidden page's line 80.
        {"a write on the hidden page and a flip to it",
         [] {
             pc::vga::WriteA000(0x8000 + 80 * 80 + 2, 4);
             Register(pc::port::crtc_index, pc::vga::crtc::start_high, 0x80);
         },
         {{60, 61, 3, 4}, {70, 73, 3, 4}, {80, 81, 11, 12}}},
        {"and a flip back",
         [] { Register(pc::port::crtc_index, pc::vga::crtc::start_high, 0x00); },
         {{60, 61, 3, 4}, {70, 73, 3, 4}, {80, 81, 11, 12}}},
        {"a write on the page left, and a flip to it",
         [] {
             // Written while the first page is shown. The cache must not go on using what it last
             // drew of this page.
             pc::vga::WriteA000(0x8000 + 80 * 90, 4);
             Register(pc::port::crtc_index, pc::vga::crtc::start_high, 0x80);
         },
         {{60, 61, 3, 4}, {70, 73, 3, 4}, {80, 81, 11, 12}, {90, 91, 3, 4}}},
        {"to a third page",
         [] { Register(pc::port::crtc_index, pc::vga::crtc::start_high, 0x40); },
         {{40, 41, 3, 4}, {50, 51, 29, 30}, {80, 81, 11, 12}, {90, 91, 3, 4}}},
        {"and back to the first",
         [] { Register(pc::port::crtc_index, pc::vga::crtc::start_high, 0x00); },
         {{40, 41, 3, 4}, {50, 51, 29, 30}, {60, 61, 3, 4}, {70, 73, 3, 4}}},
        {"screen off",
         [] {
             Register(pc::port::seq_index, pc::vga::seq::clocking_mode, pc::vga::seq::screen_off);
         },
         {{0, 200, 0, 320}}},
        {"still off", [] { screen::SetDacRegister(6, 1, 1, 1); }, {}},
        {"screen on",
         [] { Register(pc::port::seq_index, pc::vga::seq::clocking_mode, 0); },
         {{0, 200, 0, 320}}},
    };
    const frontend::PixelOrder window_order{16, 8, 0, 0};
    frontend::FrameCache cache;
    std::int64_t t = TimeInFrame(1);
    Image before;
    for (const Step& step : steps) {
        step.change();
        const std::vector<frontend::RowBand>& bands = cache.Update(t, window_order);
        Image full;
        frontend::RenderFrame(t, full, window_order);
        // The number of pixels alone does not fix the shape of the image, so the width is compared
        // as well.
        ASSERT_EQ(cache.image().width, full.width) << step.what;
        ASSERT_EQ(cache.image().pixels, full.pixels) << step.what;
        Bands lines;
        for (const auto& b : bands) lines.push_back({b.first, b.last, b.left, b.right});
        EXPECT_EQ(lines, step.lines) << step.what;
        ExpectChangesInside(before, full, bands, step.what);
        before = full;
    }
    // A window that lost its picture asks for all of it again, also while the screen is off.
    Register(pc::port::seq_index, pc::vga::seq::clocking_mode, pc::vga::seq::screen_off);
    // Takes in the blanking first. Without the Invalidate that follows, the next update would have
    // nothing to report.
    cache.Update(t, window_order);
    cache.Invalidate();
    const std::vector<frontend::RowBand>& again = cache.Update(t, window_order);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].last - again[0].first, 200);
    cache.Invalidate();
    Register(pc::port::seq_index, pc::vga::seq::clocking_mode, 0);
    const std::vector<frontend::RowBand>& on = cache.Update(t, window_order);
    // Invalidating and switching the screen on both call for a full redraw, but it must come as
    // one band.
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].last - on[0].first, 200);
}

TEST(ScaledRows, CoverEveryOutputRowOfTheBandAndNoOther) {
    for (int height : {400, 720, 1000, 300, 16}) {
        for (int first = 0; first < 400; first += 16) {
            // At some heights a band covers no output row at all: with 16 rows the sources are 0,
            // 25, 50 and so on, so the band from 32 to 48 must come out empty.
            frontend::RowBand out = frontend::ScaledRows({first, first + 16}, 400, height);
            for (int y = 0; y < height; ++y) {
                // The division rounds down. At height 300, row 12 maps to source row 16 and row 11
                // to 14, so the band at 16 begins with output row 12.
                int sy = y * 400 / height;
                bool inside = sy >= first && sy < first + 16;
                ASSERT_EQ(y >= out.first && y < out.last, inside)
                    << "row " << y << " of " << height << ", band at " << first;
            }
        }
    }
}

TEST(ScaleNearest, EveryOutputPixelIsItsNearestSourcePixel) {
    // 6x2 source pixels, numbered; sizes that repeat rows and columns (whole multiples and the
    // window's 4:3 and 3:2 among them), drop them, and keep them.
    frontend::Image src{6, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    const struct {
        int width, height;
    } sizes[] = {{7, 5}, {4, 1}, {6, 2}, {24, 9}, {18, 4}, {12, 3}, {8, 5}, {9, 3}, {16, 7}};
    // The whole picture, and a band of its second row that cuts the groups of 4:3 and 3:2 at
    // both ends.
    const frontend::RowBand bands[] = {{0, 2, 0, 6}, {1, 2, 1, 5}};
    for (const auto& size : sizes) {
        for (const frontend::RowBand& band : bands) {
            const int pitch = size.width * 4 + 8;  // rows need not be packed
            // The filler differs from every source pixel value, so both a missed pixel and a stray
            // write can be told apart from a correct one.
            std::vector<std::uint8_t> out(std::size_t(pitch) * size.height, 0xEE);
            // The band is in source pixels, and ScaledBand turns it into the output rectangle that
            // ScaleNearestRows then fills.
            frontend::RowBand to = frontend::ScaledBand(band, src, size.width, size.height);
            frontend::ScaleNearestRows(src, size.width, size.height, out.data(), pitch, to.first,
                                       to.last, to.left, to.right);
            for (int y = 0; y < size.height; ++y) {
                // Goes two pixels past the width, over the 8 bytes of padding that end each row.
                for (int x = 0; x < size.width + 2; ++x) {
                    // At width 4 the columns 0 to 3 take source columns 0, 1, 3 and 4, so 2 and 5
                    // are dropped.
                    int sx = x * 6 / size.width, sy = y * 2 / size.height;
                    bool drawn = x < size.width && sy >= band.first && sy < band.last &&
                                 sx >= band.left && sx < band.right;
                    std::uint32_t got;
                    std::memcpy(&got, &out[std::size_t(y) * pitch + x * 4], 4);
                    // What is not drawn (the padding at the end of a row among it) is left alone.
                    std::uint32_t want = drawn ? src.pixels[sy * 6 + sx] : 0xEEEEEEEEu;
                    ASSERT_EQ(got, want) << size.width << "x" << size.height << " at " << x << ","
                                         << y << ", band from " << band.first << "," << band.left;
                }
            }
        }
    }
}

}  // namespace

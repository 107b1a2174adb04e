// Drawing in the 320x200 256-colour mode: the virtual screen, smoothing and scaled text.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "assets/fonts.h"
#include "pc/memory.h"
#include "pc/vga.h"
#include "screen/graphics.h"
#include "screen/palette.h"
#include "support/machine.h"

namespace {

using screen::Target;
constexpr int W = screen::graphics_width, N = screen::graphics_bytes;

class GraphicsTest : public ::testing::Test {
protected:
    // Tests begin with a zeroed virtual screen already allocated, so one that measures or repeats
    // the allocation has to free this one first.
    void SetUp() override {
        testing_support::ResetAll();
        screen::NewVirtualScreen();
    }
};

std::vector<std::uint8_t> VirtualCopy() {
    return std::vector<std::uint8_t>(screen::VirtualScreen(), screen::VirtualScreen() + N);
}

// The filter written out plainly: in place, in increasing order, neighbours off the 64,000
// bytes count as 0, the sum wraps at 256.
void ReferenceSmooth(std::vector<std::uint8_t>& s, int start, int count) {
    // Only the ends of the buffer count as edges. The left neighbour of column 0 is the last pixel
    // of the row above, as the offsets run on from row to row.
    auto at = [&](int p) { return p < 0 || p >= N ? 0 : int(s[p]); };
    // The order matters: the left and upper neighbours may already hold new values, while the
    // right and lower ones are still old. Four neighbours of 100 add up to 400, which wraps to 144
    // and gives 36.
    for (int p = start; p < start + count; ++p)
        s[p] = std::uint8_t(((at(p - 1) + at(p + 1) + at(p - W) + at(p + W)) % 256) / 4);
}

TEST_F(GraphicsTest, NewVirtualScreenIsAlwaysZeroed) {
    for (int round = 0; round < 3; ++round) {
        ASSERT_NE(screen::VirtualScreen(), nullptr);
        std::vector<std::uint8_t> s = VirtualCopy();
        EXPECT_EQ(std::count(s.begin(), s.end(), 0), N) << round;
        // Dirtying the block before it is freed makes a new screen that merely reuses the old
        // memory show up as 0xAB in the next round.
        screen::ClearScreen(Target::virtual_screen, 0xAB);
        screen::FreeVirtualScreen();
        EXPECT_EQ(screen::VirtualScreen(), nullptr);
        screen::NewVirtualScreen();
    }
}

TEST_F(GraphicsTest, VirtualScreenComesFromTheHeap) {
    screen::FreeVirtualScreen();
    std::size_t before = pc::memory::HeapFree();
    screen::NewVirtualScreen();
    // The heap must shrink by exactly the screen's size, so any rounding or header added to the
    // allocation would fail here.
    EXPECT_EQ(before - pc::memory::HeapFree(), std::size_t(N));
    screen::FreeVirtualScreen();
    EXPECT_EQ(pc::memory::HeapFree(), before);
}

// The largest value, 63, gives a sum of 252, which still fits in a byte. With 64 the sum would be
// 256, wrap to 0 and turn the area black.
TEST_F(GraphicsTest, SmoothingAUniformAreaBelow64LeavesItUnchanged) {
    for (std::uint8_t v : {0, 1, 37, 63}) {
        screen::ClearScreen(Target::virtual_screen, v);
        // Rows 0 and 199 are left out because their missing neighbours count as 0 and would darken
        // them.
        screen::SmoothPixels(W, N - 2 * W, Target::virtual_screen);  // rows 1 to 198
        std::vector<std::uint8_t> s = VirtualCopy();
        EXPECT_EQ(std::count(s.begin(), s.end(), v), N) << int(v);
    }
}

TEST_F(GraphicsTest, SmoothingMatchesThePlainFilterIncludingEdgesAndWrap) {
    std::mt19937 rng(7);
    // Start 0 has no left or upper neighbour, 1000 begins in the middle of a row, and the count N
    // - start runs up to the last byte, where the right and lower neighbours are missing.
    for (int start : {0, 320, 1000, N - 700}) {
        for (int count : {1, 500, N - start}) {
            std::vector<std::uint8_t> ref(N);
            for (auto& b : ref) b = std::uint8_t(rng() % 256);  // sums above 255 wrap
            std::copy(ref.begin(), ref.end(), screen::VirtualScreen());
            ReferenceSmooth(ref, start, count);
            screen::SmoothPixels(start, count, Target::virtual_screen);
            ASSERT_EQ(VirtualCopy(), ref) << start << " " << count;
        }
    }
}

TEST_F(GraphicsTest, SmoothingUsesTheNewLeftNeighbour) {
    // Row 1: 40 40 40 ... with 0 above and below: pixel (0,1) sees its left neighbour (319,0)
    // = 0, so the values fall along the row from what was just written.
    for (int x = 0; x < W; ++x) screen::PutPixel(x, 1, 40, Target::virtual_screen);
    // Three pixels are smoothed, so x = 3 must keep its 40; this also pins down where the range
    // ends.
    screen::SmoothPixels(W, 3, Target::virtual_screen);
    EXPECT_EQ(screen::GetPixel(0, 1, Target::virtual_screen), (0 + 40) / 4);   // 10
    EXPECT_EQ(screen::GetPixel(1, 1, Target::virtual_screen), (10 + 40) / 4);  // 12
    EXPECT_EQ(screen::GetPixel(2, 1, Target::virtual_screen), (12 + 40) / 4);  // 13
    EXPECT_EQ(screen::GetPixel(3, 1, Target::virtual_screen), 40);
}

// The same filter has to work when its target is the display. The range starts at row 1 and ends
// on the last pixel, so row 0 must come through unchanged, and values below 64 keep the sums from
// wrapping.
TEST_F(GraphicsTest, SmoothingOnTheDisplayInMode19) {
    screen::SetVideoMode(19);
    std::vector<std::uint8_t> ref(N);
    for (int i = 0; i < N; ++i) ref[i] = std::uint8_t((i * 13) % 64);
    for (int i = 0; i < N; ++i) screen::PutPixel(i % W, i / W, ref[i], Target::display);
    ReferenceSmooth(ref, W, N - W);
    screen::SmoothPixels(W, N - W, Target::display);
    for (int i = 0; i < N; ++i)
        ASSERT_EQ(screen::GetPixel(i % W, i / W, Target::display), ref[i]) << i;
}

struct ScaleCase {
    int x, y, h, v;
    const char* text;
};

TEST_F(GraphicsTest, ScaledTextWidensEachFontPixelOneRightAndBelow) {
    const std::uint8_t* font = assets::font_rom;
    for (ScaleCase c : {ScaleCase{10, 20, 1, 1, "A"}, ScaleCase{0, 0, 1, 1, "Hi!"},
                        ScaleCase{30, 40, 2, 3, "Ok"}, ScaleCase{100, 5, 3, 1, "\xdb"}}) {
        screen::ClearScreen(Target::virtual_screen, 9);
        screen::DrawScaledText(c.x, c.y, 200, c.h, c.v, c.text, font, Target::virtual_screen);
        // Starting from the background colour 9 and comparing the whole screen also proves that
        // clear font bits paint nothing.
        std::vector<std::uint8_t> want(N, 9);
        std::string text = c.text;
        for (std::size_t i = 0; i < text.size(); ++i)
            for (int r = 0; r < 16; ++r)
                for (int b = 0; b < 8; ++b) {
                    // Each character has 16 bytes, one per row, with the leftmost pixel in the
                    // highest bit. The cast keeps \xdb from becoming a negative index where char
                    // is signed.
                    if (!(font[std::uint8_t(text[i]) * 16 + r] >> (7 - b) & 1)) continue;
                    for (int yy = 0; yy < c.v; ++yy)
                        for (int xx = 0; xx < c.h; ++xx) {
                            // The added 1 is the shift to the right, and it is not scaled. For the
                            // k of Ok at x = 30 with h = 2, bit 3 starts at 30 + 1 + 16 + 6 = 53.
                            int px = c.x + 1 + int(i) * 8 * c.h + b * c.h + xx;
                            int py = c.y + 1 + r * c.v + yy;
                            want[py * W + px] = 200;
                        }
                }
        ASSERT_EQ(VirtualCopy(), want) << c.text << " " << c.h << "x" << c.v;
    }
}

TEST_F(GraphicsTest, ScaledTextOfAnEmptyStringDrawsNothing) {
    screen::DrawScaledText(5, 5, 200, 4, 4, "", assets::font_rom, Target::virtual_screen);
    std::vector<std::uint8_t> s = VirtualCopy();
    EXPECT_EQ(std::count(s.begin(), s.end(), 0), N);
}

TEST_F(GraphicsTest, DrawingOffTheScreenIsClipped) {
    // Text running past the bottom right corner must not reach memory beyond the screen.
    screen::DrawScaledText(300, 190, 7, 4, 4, "\xdb\xdb", assets::font_rom, Target::virtual_screen);
    // Row 200 would be offset 64000, one past the end, and column -1 of row 0 would be one byte
    // before the start; both writes must be dropped.
    screen::PutPixel(0, 200, 7, Target::virtual_screen);
    screen::PutPixel(-1, 0, 7, Target::virtual_screen);
    EXPECT_EQ(screen::GetPixel(0, 200, Target::virtual_screen), 0);
    // The corner pixel is still painted, so clipping works pixel by pixel and does not discard the
    // whole character.
    EXPECT_EQ(screen::GetPixel(319, 199, Target::virtual_screen), 7);
    EXPECT_EQ(screen::GetPixel(0, 0, Target::virtual_screen), 0);
}

TEST_F(GraphicsTest, ClearAndCopyScreenCoverAll64000Bytes) {
    screen::SetVideoMode(19);
    screen::ClearScreen(Target::virtual_screen, 3);
    screen::PutPixel(319, 199, 4, Target::virtual_screen);
    screen::CopyScreen(Target::virtual_screen, Target::display);
    EXPECT_EQ(screen::GetPixel(0, 0, Target::display), 3);
    EXPECT_EQ(screen::GetPixel(319, 199, Target::display), 4);
    // The last pixel is at 199 * 320 + 319 = 63999, so the copy must also be visible through the
    // video memory itself.
    EXPECT_EQ(pc::vga::ReadA000(63999), 4);
    // Colour 8 differs from the 3 and 4 left in the virtual screen, so a byte the copy back misses
    // would spoil the count.
    screen::ClearScreen(Target::display, 8);
    screen::CopyScreen(Target::display, Target::virtual_screen);
    std::vector<std::uint8_t> s = VirtualCopy();
    EXPECT_EQ(std::count(s.begin(), s.end(), 8), N);
}

}  // namespace

// The end scroller: the glyph walk through a font, and whole runs in machine time with and
// without Esc.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "assets/scroller.h"
#include "effects/end_scroller.h"
#include "pc/keyboard.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "screen/graphics.h"
#include "support/machine.h"

namespace {

using effects::GlyphFont;
using screen::Target;

// A font of 224 records in which only the space (1x2, pixels 7 and 0) and "a" (2x2, pixels
// 1 2 / 3 4 by column) draw; every other record is empty.
std::vector<std::uint8_t> TinyFont() {
    std::vector<std::uint8_t> f;
    for (int code = 32; code < 256; ++code) {
        f.push_back(std::uint8_t(code));
        if (code == ' ') {
            f.insert(f.end(), {1, 2, 7, 0});
        } else if (code == 'a') {
            f.insert(f.end(), {2, 2, 1, 3, 2, 4});
        } else {
            f.insert(f.end(), {0, 0});
        }
    }
    return f;
}

class EndScrollerGlyphs : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetAll();
        screen::NewVirtualScreen();
    }
    std::vector<std::uint8_t> Row(int y, int width) {
        std::vector<std::uint8_t> row;
        for (int x = 0; x < width; ++x)
            row.push_back(screen::GetPixel(x, y, Target::virtual_screen));
        return row;
    }
};

TEST_F(EndScrollerGlyphs, EmptyGlyphsAndControlCodesTakeNoRoom) {
    std::vector<std::uint8_t> font = TinyFont();
    GlyphFont f{font.data(), font.size()};
    // Capitals, "#" and codes below 32 vanish; the space and "a" take their widths.
    EXPECT_EQ(effects::DrawGlyphRow("A#a\x05 \x1b"
                                    "a",
                                    f, 0, 10),
              5);
    EXPECT_EQ(Row(10, 6), (std::vector<std::uint8_t>{1, 2, 7, 1, 2, 0}));
    // Row 1 of each column; the space's 0 is transparent and keeps what was there.
    screen::PutPixel(2, 11, 9, Target::virtual_screen);
    effects::DrawGlyphRow("a a", f, 1, 11);
    EXPECT_EQ(Row(11, 6), (std::vector<std::uint8_t>{3, 4, 9, 3, 4, 0}));
}

TEST_F(EndScrollerGlyphs, AFontCutShortEndsTheWalkInsteadOfReadingOn) {
    std::vector<std::uint8_t> font = TinyFont();
    // Cut inside the record of "a": its pixels are not all there.
    std::size_t a_at =
        std::size_t(effects::FindGlyph({font.data(), font.size()}, 'a') - font.data());
    GlyphFont cut{font.data(), a_at + 4};
    EXPECT_EQ(effects::DrawGlyphRow("a a", cut, 0, 5), 1);
    EXPECT_EQ(effects::FindGlyph({font.data(), a_at}, 'a'), nullptr);
    EXPECT_EQ(effects::FindGlyph({font.data(), font.size()}, 31), nullptr);
}

TEST_F(EndScrollerGlyphs, TheScrollTextFindsItsGlyphsInTheRealFonts) {
    GlyphFont large{assets::scroller_font_large, assets::scroller_font_large_size};
    GlyphFont small{assets::scroller_font_small, assets::scroller_font_small_size};
    for (std::size_t i = 0; i < assets::scroll_text.size(); ++i) {
        std::string_view line = assets::scroll_text[i];
        bool is_large = assets::ScrollLineIsLarge(i + 1);
        int drawn = 0;
        for (char c : line)
            if ((is_large ? assets::scroller_large_charset : assets::scroller_small_charset)
                    .find(c) != std::string_view::npos)
                ++drawn;
        EXPECT_EQ(effects::DrawGlyphRow(line, is_large ? large : small, 0, 100), drawn * 15)
            << "line " << i + 1;
    }
    // "#" in line 3 has no glyph: 20 glyphs remain.
    EXPECT_EQ(effects::DrawGlyphRow(assets::scroll_text[2], large, 0, 100), 300);
}

struct RunCase {
    const char* name;
    bool abortable;
    std::int64_t esc_up_us;  // Esc is down from the start until then; 0: never pressed
    int steps;
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class EndScrollerRun : public ::testing::TestWithParam<RunCase> {
protected:
    void SetUp() override {
        testing_support::ResetAll();
        pc::SetHost(&host);
    }
    testing_support::FakeHost host;
};

double FramesSince(std::int64_t start_us) {
    return double(pc::timer::NowUs() - start_us) / pc::vga::CurrentTiming().FrameUs();
}

TEST_P(EndScrollerRun, RunsItsStepsThenPausesFadesAndLeavesTextMode) {
    const RunCase& c = GetParam();
    if (c.esc_up_us) {
        host.PressAt(0, pc::keyboard::scan::esc);
        host.ReleaseAt(c.esc_up_us, pc::keyboard::scan::esc);
    }
    // "a" during the scroll; "b" during the pause after it.
    host.PressAt(2'000'000, 30);
    host.ReleaseAt(2'100'000, 30);
    const std::int64_t pause_us = std::int64_t((c.steps + 20) * pc::vga::CurrentTiming().FrameUs());
    host.PressAt(pause_us, 48);
    host.ReleaseAt(pause_us + 100'000, 48);
    std::int64_t start = pc::timer::NowUs();
    effects::RunEndScroller(c.abortable);
    EXPECT_EQ(effects::ScrollStepsTaken(), c.steps);
    // The steps, the one-second pause (70 frames) and the 64-frame fade.
    EXPECT_NEAR(FramesSince(start), c.steps + 70.1 + 64, 2.0);
    EXPECT_FALSE(pc::keyboard::KeyAvailable());
    EXPECT_EQ(pc::vga::Display().mode, pc::vga::Mode::text80x25);
    EXPECT_EQ(screen::VirtualScreen(), nullptr);
}

// 21 large lines of 32 steps, 42 small of 17 and 12 large again.
INSTANTIATE_TEST_SUITE_P(Esc, EndScrollerRun,
                         ::testing::Values(RunCase{"abortable_without_esc", true, 0, 1770},
                                           RunCase{"abortable_with_esc_held", true, 50'000, 1},
                                           RunCase{"not_abortable_with_esc_held", false, 1'500'000,
                                                   1770}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(EndScrollerEsc, EscPressedDuringTheScrollEndsItWithinOneFrame) {
    testing_support::ResetAll();
    testing_support::FakeHost host;
    const std::int64_t esc_at = 5'000'000;
    host.PressAt(esc_at, pc::keyboard::scan::esc);
    std::int64_t start = pc::timer::NowUs();
    effects::RunEndScroller(true);
    double frames_to_esc = double(esc_at - start) / pc::vga::CurrentTiming().FrameUs();
    EXPECT_GE(effects::ScrollStepsTaken(), int(frames_to_esc));
    EXPECT_LE(effects::ScrollStepsTaken(), int(frames_to_esc) + 2);
}

}  // namespace

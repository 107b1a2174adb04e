// The gallery's pieces in process: the marquee's arithmetic, and a picture shown and left
// again with the text screen, font, cursor and colours 0 to 7 as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>
#include <string>

#include "content/options.h"
#include "pc/keyboard.h"
#include "pc/timer.h"
#include "pc/vesa.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"
#include "pictures/gallery.h"
#include "pictures/gif_decoder.h"
#include "pictures/marquee.h"
#include "pictures/vesa.h"
#include "screen/console.h"
#include "screen/text.h"
#include "support/machine.h"

namespace {

namespace fs = std::filesystem;

struct MarqueeCase {
    const char* name;
    int length, frames, limit, final_column, written;
};
void PrintTo(const MarqueeCase& c, std::ostream* os) {
    *os << c.name;
}

class MarqueeTest : public ::testing::TestWithParam<MarqueeCase> {};

// The entry ends at its column with the characters it was allowed to write, in the colours in
// force, and the cells left of it stay blank.
TEST_P(MarqueeTest, EndsAtItsColumnWithTheCharactersBelowTheLimit) {
    testing_support::ResetAll();
    const MarqueeCase& c = GetParam();
    std::string text;
    for (int i = 0; i < c.length; ++i) text += char('A' + i % 26);
    std::fill_n(screen::TextScreen(), pc::vga::text_screen_bytes, 0);
    screen::console::TextColor(8);
    screen::console::TextBackground(0);
    pictures::MarqueeEntry(17, text, c.frames, c.limit);
    const std::uint8_t* row = screen::TextScreen() + 16 * pc::vga::text_row_bytes;
    // Right of the entry stay copies of the last characters written (blanks in the real
    // entries), so only the entry and the cells left of it are checked.
    for (int column = 1; column < c.final_column + c.written; ++column) {
        int i = column - c.final_column;  // index into the text
        bool inside = i >= 0;
        EXPECT_EQ(row[(column - 1) * 2], inside ? std::uint8_t(text[i]) : 0) << column;
        EXPECT_EQ(row[(column - 1) * 2 + 1], inside ? 0x08 : 0) << column;
    }
}

// Every frame's shift carries the row's first two cells to the end of the row above, and the
// cells right of the entry keep copies of the last two characters written (a, b): the
// blanks that end the real entries. The row above keeps everything else.
TEST_P(MarqueeTest, LeavesCopiesOfItsLastCharactersRightOfItAndItsFirstCellsAbove) {
    testing_support::ResetAll();
    const MarqueeCase& c = GetParam();
    std::string text;
    for (int i = 0; i < c.length; ++i) text += char('A' + i % 26);
    std::uint8_t* screen = screen::TextScreen();
    std::fill_n(screen, pc::vga::text_screen_bytes, 0);
    std::fill_n(screen + 15 * pc::vga::text_row_bytes, pc::vga::text_row_bytes,
                0xEE);  // row 16, above the entry
    screen::console::TextColor(8);
    screen::console::TextBackground(0);
    pictures::MarqueeEntry(17, text, c.frames, c.limit);
    const std::uint8_t* above = screen + 15 * pc::vga::text_row_bytes;
    const std::uint8_t* row = screen + 16 * pc::vga::text_row_bytes;
    for (int column = 1; column <= 78; ++column) EXPECT_EQ(above[(column - 1) * 2], 0xEE) << column;
    for (int column = 79; column <= pc::vga::text_columns; ++column) {
        EXPECT_EQ(above[(column - 1) * 2], 0) << "above, " << column;
        EXPECT_EQ(above[(column - 1) * 2 + 1], 0) << "above, " << column;
    }
    const std::uint8_t a = std::uint8_t(text[c.written - 2]), b = std::uint8_t(text[c.written - 1]);
    for (int column = c.final_column + c.written; column <= 79; ++column) {
        bool is_b = column == 79 || (column - 77) % 2 != 0;
        EXPECT_EQ(row[(column - 1) * 2], is_b ? b : a) << column;
        EXPECT_EQ(row[(column - 1) * 2 + 1], 0x08) << column;
    }
    EXPECT_EQ(row[79 * 2], 0) << "column 80 is never written";
}

INSTANTIATE_TEST_SUITE_P(Uses, MarqueeTest,
                         ::testing::Values(MarqueeCase{"gallery_caption", 60, 33, 60, 11, 60},
                                           MarqueeCase{"menu_entry", 23, 23, 23, 31, 22}),
                         [](const auto& test) { return std::string(test.param.name); });

// A picture is shown from the data file and left with a key; without the VESA mode's window
// the reader gets the text screen straight back, the key left for the gallery.
struct ShowCase {
    const char* name;
    int granularity_kb;  // 0: the mode information offers no window
};
void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowPictureTest : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowPictureTest, LeavesTheTextScreenFontCursorAndLowColoursAsFoundAndNoFile) {
    testing_support::ResetAll();
    pictures::ResetVesa();
    pictures::ResetGif();
    testing_support::TempDir dir;
    fs::copy_file(fs::path(ORLEK_BINARY_DIR) / "orlek#2.dat", "orlek#2.dat");
    pc::vesa::SetGranularityKb(GetParam().granularity_kb);
    content::CurrentOptions().font = 2;
    screen::LoadFont(screen::FontOfChoice(2));
    std::uint8_t* text = screen::TextScreen();
    for (int i = 0; i < pc::vga::text_screen_bytes; ++i) text[i] = std::uint8_t(i * 7 + 3);
    std::array<std::uint8_t, pc::vga::text_screen_bytes> before;
    std::copy_n(text, pc::vga::text_screen_bytes, before.begin());
    for (int i = 0; i < 8; ++i)
        screen::SetDacRegister(std::uint8_t(i), std::uint8_t(i * 8), 63 - std::uint8_t(i), 5);
    auto low_colours = [] {
        const auto& r = pc::dac::Registers();
        return std::vector<pc::dac::Rgb>(r.begin(), r.begin() + 8);
    };
    auto colours_before = low_colours();

    testing_support::FakeHost host;
    bool seen_vesa = false;
    host.on_sync = [&](std::int64_t) {
        seen_vesa |= pc::vga::Display().mode == pc::vga::Mode::vesa640x480;
    };
    host.PressAt(20'000'000, pc::keyboard::scan::esc);
    host.ReleaseAt(20'200'000, pc::keyboard::scan::esc);
    pictures::ShowPicture("chamber.gif", 3);

    bool shown = GetParam().granularity_kb != 0;
    EXPECT_EQ(seen_vesa, shown);
    // Shown, the picture took the key; not shown, the key is still there for the gallery.
    if (!shown) pc::timer::AdvanceBy(30'000'000);
    EXPECT_EQ(screen::console::KeyPressed(), !shown);
    EXPECT_EQ(pc::vga::Display().mode, pc::vga::Mode::text80x25);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), screen::TextScreen()));
    EXPECT_EQ(low_colours(), colours_before);
    const auto& font = pc::vga::Display().font;
    EXPECT_TRUE(std::equal(font.begin(), font.end(), screen::FontOfChoice(2)));
    EXPECT_TRUE(pc::vga::Display().crtc[pc::vga::crtc::cursor_start] & pc::vga::crtc::cursor_off);
    EXPECT_FALSE(fs::exists("chamber.gif"));
    EXPECT_TRUE(fs::exists("orlek#2.dat"));
}

INSTANTIATE_TEST_SUITE_P(Vesa, ShowPictureTest,
                         ::testing::Values(ShowCase{"with_the_mode", 64},
                                           ShowCase{"without_a_window", 0}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace

// The text screen: direct writes, the console, copies, attribute recolouring, the scroll-in
// patterns and fonts.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "assets/fonts.h"
#include "pc/bios_video.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "support/machine.h"

namespace {

namespace console = screen::console;
using Screen = std::array<std::uint8_t, screen::screen_bytes>;

class TextTest : public testing_support::MachineTest {};

// An independent copy, so it keeps showing this moment while the test goes on changing the screen.
Screen Snapshot() {
    Screen s;
    std::copy(screen::TextScreen(), screen::TextScreen() + screen::screen_bytes, s.begin());
    return s;
}

// Columns and rows count from 1, as on the console, and each cell takes two bytes. Column 80 of
// row 25 gives (24 * 80 + 79) * 2 = 3998, the last character byte of the screen.
std::uint8_t Char(int column, int row) {
    return screen::TextScreen()[((row - 1) * pc::vga::text_columns + column - 1) * 2];
}
// The attribute follows its character, hence the extra 1; the last cell's attribute is byte 3999.
std::uint8_t Attr(int column, int row) {
    return screen::TextScreen()[((row - 1) * pc::vga::text_columns + column - 1) * 2 + 1];
}
// Works on a buffer or a recorded step as well as on live memory. It collects the character bytes
// only, so colours play no part in row comparisons.
std::string Row(const std::uint8_t* s, int row) {
    std::string out;
    for (int c = 0; c < pc::vga::text_columns; ++c)
        out += char(s[(row - 1) * pc::vga::text_row_bytes + c * 2]);
    return out;
}
std::string Row(int row) {
    return Row(screen::TextScreen(), row);
}

// Every row different: row r holds 'A' + r - 1 in attribute r.
Screen Lettered(char first) {
    Screen s;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < pc::vga::text_columns; ++c) {
            // Starting from 'A' the rows run to 'Y', and from 'a' to 'y', so rows of two such
            // screens can never be mistaken for each other.
            s[r * pc::vga::text_row_bytes + c * 2] = std::uint8_t(first + r);
            s[r * pc::vga::text_row_bytes + c * 2 + 1] = std::uint8_t(r + 1);
        }
    return s;
}

void Show(const Screen& s) {
    std::copy(s.begin(), s.end(), screen::TextScreen());
}

TEST_F(TextTest, WriteDirectAtTheScreensEndNeitherScrollsNorWritesBeyond) {
    // With a different letter in each row, an unwanted scroll would bring 'B' into row 1.
    Show(Lettered('A'));
    screen::WriteDirect(80, 25, 0x4F, "X");
    EXPECT_EQ(Char(80, 25), 'X');
    EXPECT_EQ(Attr(80, 25), 0x4F);
    EXPECT_EQ(Row(1), std::string(pc::vga::text_columns, 'A'));
    // Video memory goes on behind the visible page. The 16 bytes there are kept to show that text
    // running off the end is dropped and not stored.
    const std::uint8_t* beyond = pc::vga::TextMemory() + screen::screen_bytes;
    std::vector<std::uint8_t> before(beyond, beyond + 16);
    // Only two cells are left on the last row, so "a" and "b" appear and the other four characters
    // must vanish.
    screen::WriteDirect(79, 25, 0x1E, "abcdef");
    EXPECT_EQ(Char(79, 25), 'a');
    EXPECT_EQ(Char(80, 25), 'b');
    EXPECT_EQ(std::vector<std::uint8_t>(beyond, beyond + 16), before);
    EXPECT_EQ(Row(1), std::string(pc::vga::text_columns, 'A'));
}

TEST_F(TextTest, WriteDirectRunsOnIntoTheNextRowAndKeepsTheCursor) {
    console::GotoXY(10, 10);
    // Columns 79 and 80 take "wx", and "yz" goes on in columns 1 and 2 of row 4. Column 3 there
    // must keep its blank and its attribute 0x07.
    screen::WriteDirect(79, 3, 0x1E, "wxyz");
    EXPECT_EQ(Row(3).substr(78), "wx");
    EXPECT_EQ(Row(4).substr(0, 3), "yz ");
    EXPECT_EQ(Attr(2, 4), 0x1E);
    EXPECT_EQ(Attr(3, 4), 0x07);
    EXPECT_EQ(console::WhereX(), 10);
    // The BIOS counts columns and rows from 0 and the console from 1, so position 10, 10 reads as
    // 9, 9 here.
    EXPECT_EQ(pc::bios::CursorPosition().column, 9);
    EXPECT_EQ(pc::bios::CursorPosition().row, 9);
}

TEST_F(TextTest, WriteDirectWithAnEmptyStringWritesNothing) {
    Show(Lettered('a'));
    // Attribute 0 differs from each attribute on the lettered screen, so even a write that touched
    // just one attribute byte would be noticed.
    screen::WriteDirect(1, 1, 0x00, "");
    screen::WriteDirect(80, 25, 0x00, "");
    EXPECT_EQ(Snapshot(), Lettered('a'));
}

TEST_F(TextTest, ConsoleWriteAtTheLastCellScrollsTheScreen) {
    Show(Lettered('A'));
    console::TextColor(14);
    console::TextBackground(1);
    console::GotoXY(80, 25);
    // The character is stored first and the cursor then runs past the last cell, which scrolls the
    // screen. The X therefore ends up on row 24, at the end of what was row 25.
    console::Write("X");
    EXPECT_EQ(Row(1), std::string(pc::vga::text_columns, 'B'));
    EXPECT_EQ(Row(24), std::string(79, 'Y') + "X");
    // Background 1 in the high four bits and foreground 14 in the low four give 0x1E.
    EXPECT_EQ(Attr(80, 24), 0x1E);
    EXPECT_EQ(Row(25), std::string(pc::vga::text_columns, ' '));
    EXPECT_EQ(Attr(1, 25), 0x1E);  // the new row takes the console colours
    EXPECT_EQ(console::WhereX(), 1);
    EXPECT_EQ(console::WhereY(), 25);
}

TEST_F(TextTest, ConsoleWrapsPastColumn80) {
    console::GotoXY(79, 2);
    // Two characters fill row 2 and the third opens row 3, leaving the console cursor in column 2,
    // which the BIOS calls column 1.
    console::Write("abc");
    EXPECT_EQ(Row(2).substr(78), "ab");
    EXPECT_EQ(Char(1, 3), 'c');
    EXPECT_EQ(console::WhereX(), 2);
    EXPECT_EQ(console::WhereY(), 3);
    EXPECT_EQ(pc::bios::CursorPosition().column, 1);
    EXPECT_EQ(pc::bios::CursorPosition().row, 2);
}

// The text is written from the home position of a fresh screen. row1 and row2 are only the
// beginnings of those rows, and x and y are the console cursor afterwards, counted from 1.
struct ControlCase {
    // A std::string and not a plain pointer, because one case holds a zero byte in the middle and
    // would otherwise end there.
    std::string text;
    std::string row1, row2;
    int x, y;
};

TEST_F(TextTest, ConsoleControlCharactersAndGlyphs) {
    const ControlCase cases[] = {
        {"AB\bC", "AC", "  ", 3, 1},
        {"\bA", "A ", "  ", 2, 1},  // backspace stops at column 1
        {"AB\rC", "CB", "  ", 2, 1},
        {"AB\nC", "AB", "  C", 4, 2},  // line feed keeps the column
        {"AB\r\nC", "AB", "C ", 2, 2},
        {"A\aB", "AB", "  ", 3, 1},  // the bell writes nothing
        {std::string("A\0B", 3), std::string("A\0B", 3), "  ", 4, 1},
        {"\x1b\x7f\t", "\x1b\x7f\t", "  ", 4, 1},
    };
    for (const ControlCase& c : cases) {
        // Each case needs an empty screen and a homed cursor, or it would continue where the
        // previous text stopped.
        testing_support::ResetAll();
        console::Write(c.text);
        EXPECT_EQ(Row(1).substr(0, c.row1.size()), c.row1) << c.text;
        EXPECT_EQ(Row(2).substr(0, c.row2.size()), c.row2) << c.text;
        EXPECT_EQ(console::WhereX(), c.x) << c.text;
        EXPECT_EQ(console::WhereY(), c.y) << c.text;
    }
}

TEST_F(TextTest, LineFeedOnTheLastRowScrolls) {
    Show(Lettered('A'));
    // A column other than 1 shows that scrolling, like a plain line feed, leaves the column alone.
    console::GotoXY(5, 25);
    console::Write("\n");
    EXPECT_EQ(Row(1), std::string(pc::vga::text_columns, 'B'));
    EXPECT_EQ(Row(24), std::string(pc::vga::text_columns, 'Y'));
    EXPECT_EQ(console::WhereX(), 5);
    EXPECT_EQ(console::WhereY(), 25);
}

TEST_F(TextTest, ClrScrFillsWithSpacesInTheCurrentColoursAndHomesTheCursor) {
    // The screen starts full and the cursor away from home, so that both effects of the clear can
    // be seen.
    Show(Lettered('A'));
    console::GotoXY(40, 12);
    console::TextColor(15);
    console::TextBackground(4);
    console::ClrScr();
    // 80 columns by 25 rows make 2000 cells. The assertions stop at the first wrong cell and so
    // report one failure instead of thousands.
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(screen::TextScreen()[i * 2], ' ') << i;
        ASSERT_EQ(screen::TextScreen()[i * 2 + 1], 0x4F) << i;
    }
    EXPECT_EQ(console::WhereX(), 1);
    EXPECT_EQ(console::WhereY(), 1);
    EXPECT_EQ(pc::bios::CursorPosition().column, 0);
    EXPECT_EQ(pc::bios::CursorPosition().row, 0);
}

TEST_F(TextTest, TextColourAboveFifteenSetsBlink) {
    console::TextBackground(2);
    // Of 30, the low four bits give foreground 14 and the 16 turns into the blink bit: 0x80 + 0x20
    // + 0x0E = 0xAE. The background set before is kept.
    console::TextColor(16 + 14);
    EXPECT_EQ(console::TextAttr(), 0xAE);
    // A colour below 16 clears the blink bit again, leaving 0x23.
    console::TextColor(3);
    EXPECT_EQ(console::TextAttr(), 0x23);
}

TEST_F(TextTest, ReplaceAttributeMatchesTheWholeByteOnly) {
    Screen s{};
    // Near misses of 0x1F: 0x9F differs only in the top bit, 0x1E only in the foreground and 0x0F
    // only in the background. Comparing part of the byte would replace one of them too.
    const std::uint8_t attrs[] = {0x1F, 0x9F, 0x1E, 0x0F, 0x1F};
    for (int i = 0; i < 2000; ++i) {
        s[i * 2] = 0x1F;  // character bytes equal to the old attribute stay
        s[i * 2 + 1] = attrs[i % 5];
    }
    screen::ReplaceAttribute(s.data(), 0x1F, 0x4E);
    for (int i = 0; i < 2000; ++i) {
        std::uint8_t want = attrs[i % 5] == 0x1F ? 0x4E : attrs[i % 5];
        ASSERT_EQ(s[i * 2 + 1], want) << i;
        ASSERT_EQ(s[i * 2], 0x1F) << i;
    }
    screen::ReplaceAttribute(s.data(), 0x9F, 0x01);
    // Byte 3 is the attribute of the second cell, which held 0x9F and was passed over by the first
    // call. Byte 1 keeps the result of that call.
    EXPECT_EQ(s[3], 0x01);
    EXPECT_EQ(s[1], 0x4E);
}

TEST_F(TextTest, CopyBytesCopiesFromTheOffset) {
    std::array<std::uint8_t, 10> src{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::array<std::uint8_t, 6> dst{};
    dst.fill(0xEE);
    // The offset of 3 applies to the source alone: source bytes 3 to 6 land at the start of the
    // destination, and the filler behind them must survive.
    screen::CopyBytes(src.data(), dst.data(), 3, 4);
    EXPECT_EQ(dst, (std::array<std::uint8_t, 6>{3, 4, 5, 6, 0xEE, 0xEE}));
    // A count of zero copies nothing; otherwise the first byte would become 0, the first source
    // byte.
    screen::CopyBytes(src.data(), dst.data(), 0, 0);
    EXPECT_EQ(dst[0], 3);
}

// Records the text screen at each retrace the scroll waits for.
std::vector<Screen> RecordScroll(void (*scroll)(const std::uint8_t*), const Screen& buffer) {
    std::vector<Screen> steps;
    // Leaves the current retrace behind as the starting point, so the next new frame seen belongs
    // to the scroll's own waiting.
    screen::WaitRetrace(8);
    testing_support::FakeHost host;
    std::int64_t last_frame = pc::vga::FrameAt(pc::timer::NowUs());
    host.on_sync = [&](std::int64_t now) {
        // The callback may come several times within one frame. Comparing frame numbers keeps one
        // snapshot per frame, and last_frame starts at the present frame so that this one is not
        // recorded.
        if (pc::vga::FrameAt(now) != last_frame) {
            last_frame = pc::vga::FrameAt(now);
            steps.push_back(Snapshot());
        }
    };
    scroll(buffer.data());
    return steps;
}

TEST_F(TextTest, ScrollInFromTopBringsTheBufferInBottomRowFirst) {
    Screen old = Lettered('a'), buffer = Lettered('A');
    Show(old);
    std::vector<Screen> steps = RecordScroll(screen::ScrollInFromTop, buffer);
    // This has to stop the test when it fails, as the loop below indexes all 25 steps.
    ASSERT_EQ(steps.size(), 25u);
    for (int k = 1; k <= 25; ++k) {
        const Screen& s = steps[k - 1];
        // Rows 1..k hold buffer rows 26-k..25, the old screen follows below.
        for (int r = 1; r <= 25; ++r) {
            // At step 1 the top row shows buffer row 25 and rows 2 to 25 show old rows 1 to 24. At
            // step 25 each row r shows buffer row r and nothing old is left.
            std::string want = r <= k ? Row(buffer.data(), 25 - k + r) : Row(old.data(), r - k);
            ASSERT_EQ(Row(s.data(), r), want) << "step " << k << " row " << r;
        }
    }
    EXPECT_EQ(Snapshot(), buffer);
}

TEST_F(TextTest, ScrollInFromBottomBringsTheBufferInTopRowFirst) {
    Screen old = Lettered('a'), buffer = Lettered('A');
    Show(old);
    std::vector<Screen> steps = RecordScroll(screen::ScrollInFromBottom, buffer);
    ASSERT_EQ(steps.size(), 25u);
    for (int k = 1; k <= 25; ++k) {
        const Screen& s = steps[k - 1];
        // The old screen moved up k rows; buffer rows 1..k fill the bottom.
        for (int r = 1; r <= 25; ++r) {
            // At step 1 rows 1 to 24 show old rows 2 to 25 and the bottom row shows buffer row 1.
            // At step 25 the first choice no longer applies and row r shows buffer row r.
            std::string want =
                r <= 25 - k ? Row(old.data(), r + k) : Row(buffer.data(), r - 25 + k);
            ASSERT_EQ(Row(s.data(), r), want) << "step " << k << " row " << r;
        }
    }
    EXPECT_EQ(Snapshot(), buffer);
}

TEST_F(TextTest, LoadFontHidesTheCursorUntilTheNextModeSet) {
    const std::uint8_t* font = screen::FontOfChoice(2);
    screen::LoadFont(font);
    // Held by reference, so the checks after each call read the display's present state.
    const pc::vga::State& vga = pc::vga::Display();
    EXPECT_TRUE(std::equal(font, font + 4096, vga.font.begin()));
    EXPECT_TRUE(vga.crtc[pc::vga::crtc::cursor_start] & pc::vga::crtc::cursor_off);
    // Moving the cursor and writing both update its position, and neither may turn it back on.
    console::GotoXY(3, 3);
    console::Write("still hidden");
    EXPECT_TRUE(vga.crtc[pc::vga::crtc::cursor_start] & pc::vga::crtc::cursor_off);
    screen::SetVideoMode(3);
    EXPECT_FALSE(vga.crtc[pc::vga::crtc::cursor_start] & pc::vga::crtc::cursor_off);
    // The mode set also replaces the loaded font with the one in ROM, so a font has to be loaded
    // again after each mode change.
    EXPECT_TRUE(std::equal(assets::font_rom, assets::font_rom + 4096, vga.font.begin()));
}

TEST_F(TextTest, FontChoicesAreThreeDifferentFonts) {
    const std::uint8_t* f1 = screen::FontOfChoice(1);
    const std::uint8_t* f2 = screen::FontOfChoice(2);
    const std::uint8_t* f3 = screen::FontOfChoice(3);
    // The three comparisons cover each pair; one differing byte within the 4096 is enough.
    EXPECT_FALSE(std::equal(f1, f1 + 4096, f2));
    EXPECT_FALSE(std::equal(f2, f2 + 4096, f3));
    EXPECT_FALSE(std::equal(f1, f1 + 4096, f3));
}

TEST_F(TextTest, ConsoleWritesAtTheBiosCursor) {
    // DOS leaves the cursor under the prompt; the program's first text goes there.
    pc::bios::SetCursorPosition(0, 1);
    // The console takes its position from the BIOS, even when something else moved the cursor:
    // column 0, row 1 there is 1, 2 here.
    EXPECT_EQ(console::WhereX(), 1);
    EXPECT_EQ(console::WhereY(), 2);
    console::Write("first");
    EXPECT_EQ(Row(2).substr(0, 5), "first");
    // A mode set puts the cursor home.
    console::GotoXY(30, 20);
    // The cursor was moved away first, so reading 1, 1 afterwards can only come from the mode set.
    screen::SetVideoMode(3);
    EXPECT_EQ(console::WhereX(), 1);
    EXPECT_EQ(console::WhereY(), 1);
    console::Write("home");
    EXPECT_EQ(Row(1).substr(0, 4), "home");
}

}  // namespace

// The text-screen services under the ANSI interpreter.
#include "ansi/video_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pc/bios_video.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/text.h"
#include "support/machine.h"

namespace {

namespace console = screen::console;

// Checks the services that read, write, insert, delete, fill and scroll cells, on a screen where
// no two cells are alike. SetUp resets the machine, fills the screen, then sets the console
// colours and the cursor; a test calls a service and compares cells with the Cell formula or with
// `blank`. TearDown then checks that the cursor is still where SetUp left it. Tests that loop over
// a table call SetUp again for every case, so that one case does not start from the result of
// another.
class VideoServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetAll();
        // Every cell different: row r, column c holds a letter of the row and the column as
        // attribute.
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= pc::vga::text_columns; ++c)
                ansi::WriteCell(std::uint8_t(c), std::uint8_t(r), Cell(c, r));
        // Yellow on blue makes attribute 0x1E (1 << 4 | 14), which new and blanked cells are
        // expected to carry. It is set after the fill, whose cells bring their own attributes.
        console::TextColor(14);
        console::TextBackground(1);
        console::GotoXY(7, 9);
    }
    void TearDown() override {
        // None of the services moves the cursor.
        EXPECT_EQ(console::WhereX(), 7);
        // The BIOS counts from 0 and the console from 1, so column 7, row 9 is 6, 8 here.
        EXPECT_EQ(pc::bios::CursorPosition().column, 6);
        EXPECT_EQ(pc::bios::CursorPosition().row, 8);
    }
    // Cell(3, 2) is 0x0342: 'B' in the low byte, column 3 in the high byte. Column 80 is 0x50, so
    // it fits the attribute byte.
    static std::uint16_t Cell(int c, int r) { return std::uint16_t(('A' + r - 1) | c << 8); }
    static constexpr std::uint16_t blank = ' ' | 0x1E << 8;
};

TEST_F(VideoServicesTest, DetectTextScreenOnTheVga) {
    ansi::DetectTextScreen();
    EXPECT_EQ(ansi::ScreenInfo().columns, 80);
    EXPECT_EQ(ansi::ScreenInfo().rows, 25);
    EXPECT_EQ(ansi::ScreenInfo().videoSegment, 0xB800);
}

TEST_F(VideoServicesTest, CellsLieWhereTheScreenHasThem) {
    // The last cell starts at byte ((25 - 1) * 80 + 79) * 2 = 3998, with the character before the
    // attribute.
    ansi::WriteCell(80, 25, 0x4F41);
    EXPECT_EQ(screen::TextScreen()[3998], 0x41);
    EXPECT_EQ(screen::TextScreen()[3999], 0x4F);
    EXPECT_EQ(ansi::ReadCell(3, 2), Cell(3, 2));
}

TEST_F(VideoServicesTest, DeleteCharAtMovesTheRestLeft) {
    ansi::DeleteCharAt(10, 5);
    for (int c = 1; c < 10; ++c) EXPECT_EQ(ansi::ReadCell(c, 5), Cell(c, 5)) << c;
    for (int c = 10; c < pc::vga::text_columns; ++c)
        EXPECT_EQ(ansi::ReadCell(c, 5), Cell(c + 1, 5)) << c;
    EXPECT_EQ(ansi::ReadCell(80, 5), blank);
    // The first cell of the next row would change if the shift ran past column 80.
    EXPECT_EQ(ansi::ReadCell(1, 6), Cell(1, 6));
}

TEST_F(VideoServicesTest, DeleteCharAtColumn80OnlyBlanksIt) {
    ansi::DeleteCharAt(80, 5);
    for (int c = 1; c < pc::vga::text_columns; ++c)
        EXPECT_EQ(ansi::ReadCell(c, 5), Cell(c, 5)) << c;
    EXPECT_EQ(ansi::ReadCell(80, 5), blank);
}

TEST_F(VideoServicesTest, InsertCharAtMovesTheRestRightAndLosesColumn80) {
    ansi::InsertCharAt(10, 5, 'z');
    for (int c = 1; c < 10; ++c) EXPECT_EQ(ansi::ReadCell(c, 5), Cell(c, 5)) << c;
    // The new letter takes the console's attribute, not that of the cell it pushes aside.
    EXPECT_EQ(ansi::ReadCell(10, 5), 'z' | 0x1E << 8);
    for (int c = 11; c <= pc::vga::text_columns; ++c)
        EXPECT_EQ(ansi::ReadCell(c, 5), Cell(c - 1, 5)) << c;
    EXPECT_EQ(ansi::ReadCell(1, 6), Cell(1, 6));
}

TEST_F(VideoServicesTest, InsertCharAtColumn80OnlyWritesThere) {
    ansi::InsertCharAt(80, 5, 'z');
    for (int c = 1; c < pc::vga::text_columns; ++c)
        EXPECT_EQ(ansi::ReadCell(c, 5), Cell(c, 5)) << c;
    EXPECT_EQ(ansi::ReadCell(80, 5), 'z' | 0x1E << 8);
    EXPECT_EQ(ansi::ReadCell(1, 6), Cell(1, 6));
}

// The region asked for, then the region that should really be filled, both with inclusive edges.
struct FillCase {
    int left, top, right, bottom;
    int want_left, want_top, want_right, want_bottom;  // 0: nothing filled
};

TEST_F(VideoServicesTest, FillRegionClampsRightAndBottom) {
    const FillCase cases[] = {
        {70, 24, 90, 30, 70, 24, 80, 25}, {1, 1, 80, 25, 1, 1, 80, 25},
        {5, 5, 5, 5, 5, 5, 5, 5},         {10, 3, 9, 4, 0, 0, 0, 0},  // left beyond right
        {10, 4, 12, 3, 0, 0, 0, 0},                                   // top beyond bottom
        {81, 3, 90, 4, 0, 0, 0, 0},  // left beyond the clamped right
    };
    for (const FillCase& f : cases) {
        SetUp();
        ansi::FillRegion(f.left, f.top, f.right, f.bottom, '#');
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= pc::vga::text_columns; ++c) {
                // `want_left` of 0 makes this false for the whole screen, so an empty region must
                // leave every cell as SetUp wrote it.
                bool in = f.want_left && c >= f.want_left && c <= f.want_right && r >= f.want_top &&
                          r <= f.want_bottom;
                ASSERT_EQ(ansi::ReadCell(c, r), in ? '#' | 0x1E << 8 : Cell(c, r))
                    << f.left << "," << f.top << "," << f.right << "," << f.bottom << " at " << c
                    << "," << r;
            }
    }
}

struct ScrollCase {
    bool up;
    int left, top, right, bottom, lines;
};

// What a scroll leaves in cell (c, r): the region's rows move by `lines`, the rows that come
// in are blank; 0 lines or more than the region's height blanks it.
std::uint16_t Expected(const ScrollCase& s, int c, int r, std::uint16_t (*cell)(int, int),
                       std::uint16_t blank) {
    // Clamping comes before the height is taken: rows 20 to 40 become 20 to 25, a height of 6.
    int right = std::min(s.right, 80), bottom = std::min(s.bottom, 25);
    if (c < s.left || c > right || r < s.top || r > bottom) return cell(c, r);
    int height = bottom - s.top + 1;
    int lines = s.lines == 0 || s.lines > height ? height : s.lines;
    // Finds the row a cell came from. For rows 5 to 12 moved up by 3, row 5 shows the old row 8,
    // while row 10 would come from 13, outside the region, and is blank.
    int from = s.up ? r + lines : r - lines;
    return from >= s.top && from <= bottom ? cell(c, from) : blank;
}

TEST_F(VideoServicesTest, ScrollRegionsMoveRowsAndBlankInTheConsoleAttribute) {
    const ScrollCase cases[] = {
        {true, 1, 1, 80, 25, 1},   {false, 1, 1, 80, 25, 1},   {true, 10, 5, 20, 12, 3},
        {false, 10, 5, 20, 12, 3}, {true, 10, 5, 20, 12, 0},   {false, 10, 5, 20, 12, 0},
        {true, 70, 20, 99, 40, 2}, {false, 70, 20, 99, 40, 2}, {true, 1, 1, 80, 3, 9},
    };
    for (const ScrollCase& s : cases) {
        // Restores the pattern, since Expected works out each cell from a freshly filled screen.
        SetUp();
        if (s.up)
            ansi::ScrollRegionUp(s.left, s.top, s.right, s.bottom, s.lines);
        else
            ansi::ScrollRegionDown(s.left, s.top, s.right, s.bottom, s.lines);
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= pc::vga::text_columns; ++c)
                ASSERT_EQ(ansi::ReadCell(c, r), Expected(s, c, r, Cell, blank))
                    << (s.up ? "up " : "down ") << s.left << "," << s.top << "," << s.right << ","
                    << s.bottom << " by " << s.lines << " at " << c << "," << r;
    }
}

TEST_F(VideoServicesTest, PositionsOutsideTheScreenMemoryTouchNothing) {
    // Column or row 0 would lie before text memory; they read as 0 and write nothing.
    std::vector<std::uint8_t> before(pc::vga::TextMemory(), pc::vga::TextMemory() + 0x8000);
    ansi::WriteCell(0, 1, 0x4141);
    ansi::WriteCell(1, 0, 0x4141);
    // Left equals right and top equals bottom, so this is not an empty region; it has to be
    // stopped by its position.
    ansi::FillRegion(0, 0, 0, 0, 'X');
    EXPECT_EQ(ansi::ReadCell(0, 1), 0);
    // Compares 32 KB, not just the 4000 bytes on display, so a stray write further along in text
    // memory shows too.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), pc::vga::TextMemory()));
}

}  // namespace

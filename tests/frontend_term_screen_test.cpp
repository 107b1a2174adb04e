// The terminal's screen kept as cells from frame to frame: after every change it holds exactly
// the cells a fresh build of the same frame gives, and it names only the rows that changed, so
// that a still screen sends nothing.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "frontend/cell_colours.h"
#include "frontend/font_letters.h"
#include "frontend/render.h"
#include "frontend/term_cells.h"
#include "frontend/term_screen.h"
#include "pc/bios_video.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "support/machine.h"

namespace {

using frontend::term::Cell;
using testing_support::TimeInFrame;

class TermScreenTest : public testing_support::MachineTest {};

void PutCell(int column, int row, std::uint8_t ch, std::uint8_t attr) {
    std::uint8_t* cell =
        screen::TextScreen() + ((row - 1) * pc::vga::text_columns + column - 1) * 2;
    cell[0] = ch;
    cell[1] = attr;
}

void Register(std::uint16_t index_port, std::uint8_t index, std::uint8_t value) {
    pc::vga::WritePort(index_port, index);
    pc::vga::WritePort(index_port + 1, value);
}

std::vector<int> Flagged(const frontend::term::ChangedRows& rows) {
    std::vector<int> out;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r]) out.push_back(int(r));
    return out;
}

// The first cell where two grids differ, -1 when they are the same.
int FirstDifference(const std::vector<Cell>& a, const std::vector<Cell>& b) {
    if (a.size() != b.size()) return 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return int(i);
    return -1;
}

std::vector<int> AllRows(int n) {
    std::vector<int> rows(n);
    for (int r = 0; r < n; ++r) rows[r] = r;
    return rows;
}

TEST_F(TermScreenTest, TextCellsMatchAFreshBuildAndOnlyChangedRowsAreNamed) {
    struct Step {
        const char* what;
        std::int64_t frame;
        std::function<void()> change;
        std::vector<int> rows;
        int shown = pc::vga::max_text_rows;  // the rows the terminal has room for
    };
    std::array<std::uint8_t, pc::vga::font_bytes> font;
    font.fill(0x3C);
    const std::vector<Step> steps = {
        {"first frame", 1, [] { pc::bios::SetCursorShape(0x20, 0); }, AllRows(25)},
        {"nothing", 2, [] {}, {}},
        {"one cell", 2, [] { PutCell(5, 3, 'Z', 0x1F); }, {2}},
        {"the same character again", 3, [] { PutCell(5, 3, 'Z', 0x1F); }, {}},
        {"two rows", 3, [] { PutCell(1, 1, 'a', 0x07), PutCell(80, 25, 'b', 0x4E); }, {0, 24}},
        {"text beyond the screen", 3, [] { screen::TextScreen()[4000] = 'x'; }, {}},
        {"a colour only cell 5,3 shows", 3, [] { screen::SetDacRegister(1, 9, 9, 9); }, {2}},
        {"a colour no cell shows", 3, [] { screen::SetDacRegister(200, 9, 9, 9); }, {}},
        // With blink on, background 12 shows colour 4, as does cell 80,25's.
        {"a blinking background", 3, [] { PutCell(1, 10, 'c', 0xC7); }, {9}},
        {"the colour it shows", 3, [] { screen::SetDacRegister(4, 9, 0, 0); }, {9, 24}},
        {"a blinking cell", 4, [] { PutCell(10, 6, 'B', 0x87); }, {5}},
        // Blink hides the foreground in the second half of 32 frames; cell 1,10 blinks too.
        {"blink turns off", 17, [] {}, {5, 9}},
        {"blink stays off", 20, [] {}, {}},
        {"blink turns on", 33, [] {}, {5, 9}},
        // The cursor shows in the first half of 16 frames.
        {"the cursor shows", 33, [] { pc::bios::SetCursorShape(14, 15); }, {0}},
        {"the cursor moves",
         34,
         [] { pc::bios::SetCursorShape(6, 7), pc::bios::SetCursorPosition(9, 7); },
         {0, 7}},
        {"the cursor blinks off", 41, [] {}, {7}},
        {"without blink a bright background",
         41,
         [] {
             pc::vga::ReadPort(pc::port::input_status);
             pc::vga::WritePort(pc::port::attr_write, pc::vga::attr::mode_control);
             pc::vga::WritePort(pc::port::attr_write, 0);
         },
         {5, 9}},
        {"a new font", 42, [&font] { screen::LoadFont(font.data()); }, AllRows(25)},
        {"letters the program names", 42,
         [] {
             frontend::FontLetters letters;
             letters.fill(U'\u00E9');
             frontend::SetFontLetters(letters);
         },
         AllRows(25)},
        {"a program's own colours", 42,
         [] {
             std::vector<frontend::CellColours> exact(3);
             exact[2] = {true, 0x123456, 0x654321};
             frontend::SetCellColours(exact);
         },
         AllRows(25)},
        {"8-line letters", 43,
         [] {
             const std::vector<std::uint8_t> glyphs(256 * 8, 0x18);
             pc::bios::LoadUserFont(glyphs.data(), 0, 256, 8);
         },
         AllRows(50)},
        {"a cell on row 41", 43, [] { PutCell(3, 41, 'k', 0x1E); }, {40}},
        {"a terminal of 30 rows", 43, [] {}, AllRows(30), 30},
        {"a cell out of sight", 43, [] { PutCell(4, 41, 'k', 0x1E); }, {}, 30},
    };
    // The letters and colours are the frontends' own state, which the machine's reset leaves
    // alone.
    struct Forget {
        ~Forget() {
            frontend::SetFontLetters(std::nullopt);
            frontend::SetCellColours({});
        }
    } forget;
    frontend::term::TextScreen kept;
    for (const Step& step : steps) {
        step.change();
        std::vector<int> rows = Flagged(kept.Update(step.frame, step.shown));
        frontend::term::TextScreen fresh;
        fresh.Update(step.frame, step.shown);
        ASSERT_EQ(FirstDifference(kept.cells(), fresh.cells()), -1) << step.what;
        EXPECT_EQ(rows, step.rows) << step.what;
    }
    kept.Invalidate();
    EXPECT_EQ(Flagged(kept.Update(43, 30)), AllRows(30)) << "invalidated";
}

// Cells of a 320x200 picture at 80x30: two of the 60 pixel rows a cell, each showing one of
// every three or four source lines.
TEST_F(TermScreenTest, GraphicsCellsMatchAFreshBuildAndOnlyRowsOfChangedLinesAreNamed) {
    constexpr int width = 80, height = 60;
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<int> rows;
    };
    const std::vector<Step> steps = {
        {"mode 19", [] { screen::SetVideoMode(19); }, AllRows(30)},
        {"nothing", [] {}, {}},
        // Line 100 shows on pixel row 30, the top of cell row 15.
        {"a pixel on line 100", [] { pc::vga::WriteA000(320 * 100 + 7, 5); }, {15}},
        // Line 101 lands on no pixel row at this size.
        {"a pixel on a line that does not show", [] { pc::vga::WriteA000(320 * 101, 5); }, {}},
        {"a pixel on the last line that shows",
         [] { pc::vga::WriteA000(320 * 196 + 300, 3); },
         {29}},
        {"a colour both pixels show", [] { screen::SetDacRegister(5, 63, 0, 0); }, {15}},
        {"a flip to other memory",
         [] {
             Register(pc::port::seq_index, pc::vga::seq::memory_mode, 0x06);
             pc::vga::WriteA000(0x8000 + 80 * 3, 1);
             Register(pc::port::crtc_index, pc::vga::crtc::start_high, 0x80);
         },
         // The page at 0x8000 is blank but for four pixels on line 3 (cell row 0): the rows
         // of lines 100 and 196 lose theirs.
         {0, 15, 29}},
    };
    frontend::FrameCache frames;
    frontend::term::GraphicsScreen kept;
    std::int64_t t = TimeInFrame(1);
    for (const Step& step : steps) {
        step.change();
        const std::vector<frontend::RowBand>& bands = frames.Update(t, frontend::term::rgb_order);
        std::vector<int> rows = Flagged(kept.Update(frames.image(), bands, width, height));
        frontend::term::GraphicsScreen fresh;
        fresh.Update(frames.image(), {}, width, height);
        ASSERT_EQ(FirstDifference(kept.cells(), fresh.cells()), -1) << step.what;
        EXPECT_EQ(rows, step.rows) << step.what;
    }
    EXPECT_EQ(Flagged(kept.Update(frames.image(), {}, 60, 44)), AllRows(22)) << "a new size";
}

}  // namespace

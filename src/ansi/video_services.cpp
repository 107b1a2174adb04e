/*
 * Finds the text screen's size through the BIOS and keeps it in one shared state, whose column
 * count CellAt uses as the row stride for single-cell reads and writes. Character insertion,
 * deletion and fills are built on ReadCell and WriteCell, while region scrolls go to the BIOS.
 * Until DetectTextScreen runs, the defaults of TextScreenInfo apply. Right and bottom edges are
 * clamped to the fixed last_column and last_row, not to the detected size.
 */
#include "ansi/video_services.h"

#include <algorithm>

#include "pc/bios_video.h"
#include "pc/vga.h"
#include "screen/console.h"

namespace ansi {
namespace {

constexpr int last_column = pc::vga::text_columns, last_row = pc::vga::text_rows;

struct State {
    TextScreenInfo info;
} state;

// The adapter class from the BIOS: 1 monochrome, 2 colour (CGA), 4 EGA colour, 5 EGA mono,
// or the display combination code of a VGA.
int AdapterClass() {
    pc::bios::DisplayCombination dc = pc::bios::ReadDisplayCombination();
    // AL comes back as 1Ah only where the BIOS supports the display combination call; otherwise
    // the EGA call is tried.
    if (dc.al == 0x1A) {
        int code = dc.bl;
        if (code == 12) return 10;
        return code > 11 ? 2 : code;
    }
    pc::bios::EgaInfo ega = pc::bios::ReadEgaInfo();
    // BL still 10h means no EGA answered, so bits 4-5 of the equipment word decide: both set is
    // monochrome.
    if (ega.bl == 0x10) {
        std::uint16_t equipment = pc::bios::EquipmentWord();
        return (equipment & 0x30) == 0x30 ? 1 : 2;
    }
    return ega.bh == 0 ? 4 : 5;
}

// A cell of text memory, or nullptr for a position outside it (column or row 0, or past the
// 32 KB): the callers pass positions from 1, and a stray 0 must not write before the memory.
std::uint8_t* CellAt(int column, int row) {
    // Two bytes a cell: with 80 columns, column 2 of row 3 lies at (2 * 80 + 1) * 2 = 322.
    int at = ((row - 1) * state.info.columns + column - 1) * 2;
    if (column < 1 || row < 1 || at + 1 >= int(pc::vga::Display().text.size())) return nullptr;
    return pc::vga::TextMemory() + at;
}

std::uint16_t Blank() {
    return std::uint16_t(' ' | screen::console::TextAttr() << 8);
}

}  // namespace

void DetectTextScreen() {
    int cls = AdapterClass();
    bool mono = cls == 1 || cls == 5 || cls == 7 || cls == 11;
    state.info.videoSegment = mono ? 0xB000 : 0xB800;
    int columns = pc::bios::Columns();
    state.info.columns = std::uint8_t(columns < 40 || columns > 132 ? 80 : columns);
    // The BIOS byte at 84h holds the rows less one: 24 gives 25, and a result outside 8 to 66
    // becomes 25.
    int rows = pc::bios::DataArea(0x84) + 1;
    state.info.rows = std::uint8_t(rows < 8 || rows > 66 ? 25 : rows);
}

const TextScreenInfo& ScreenInfo() {
    return state.info;
}

void ScrollRegionUp(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                    std::uint8_t lines) {
    right = std::min<std::uint8_t>(right, last_column);
    bottom = std::min<std::uint8_t>(bottom, last_row);
    // The BIOS counts rows and columns from 0.
    pc::bios::ScrollUp(lines, screen::console::TextAttr(), top - 1, left - 1, bottom - 1,
                       right - 1);
}

void ScrollRegionDown(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                      std::uint8_t lines) {
    right = std::min<std::uint8_t>(right, last_column);
    bottom = std::min<std::uint8_t>(bottom, last_row);
    pc::bios::ScrollDown(lines, screen::console::TextAttr(), top - 1, left - 1, bottom - 1,
                         right - 1);
}

std::uint16_t ReadCell(std::uint8_t column, std::uint8_t row) {
    const std::uint8_t* c = CellAt(column, row);
    return c ? std::uint16_t(c[0] | c[1] << 8) : 0;
}

void WriteCell(std::uint8_t column, std::uint8_t row, std::uint16_t cell) {
    std::uint8_t* c = CellAt(column, row);
    if (!c) return;
    c[0] = std::uint8_t(cell);
    c[1] = std::uint8_t(cell >> 8);
}

void DeleteCharAt(std::uint8_t column, std::uint8_t row) {
    // Left to right, so each cell is read before it is overwritten; at the last column only the
    // blank is written.
    for (int i = column; i <= last_column - 1; ++i)
        WriteCell(std::uint8_t(i), row, ReadCell(std::uint8_t(i + 1), row));
    WriteCell(last_column, row, Blank());
}

void InsertCharAt(std::uint8_t column, std::uint8_t row, std::uint8_t ch) {
    // Right to left, so that no cell is copied twice; the character in the last column is lost.
    for (int i = last_column; i >= column + 1; --i)
        WriteCell(std::uint8_t(i), row, ReadCell(std::uint8_t(i - 1), row));
    WriteCell(column, row, std::uint16_t(ch | screen::console::TextAttr() << 8));
}

void FillRegion(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                std::uint8_t ch) {
    right = std::min<std::uint8_t>(right, last_column);
    bottom = std::min<std::uint8_t>(bottom, last_row);
    if (left > right || top > bottom) return;
    std::uint16_t cell = std::uint16_t(ch | screen::console::TextAttr() << 8);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) WriteCell(std::uint8_t(c), std::uint8_t(r), cell);
}

void ResetVideoServices() {
    state = State{};
}

}  // namespace ansi

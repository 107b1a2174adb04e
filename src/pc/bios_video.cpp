/*
 * Answers video BIOS calls by writing straight to the VGA's text memory and registers, while the
 * cursor position is kept in a state of its own. Routines that move the cursor change that state
 * and then call ShowCursorAt to pass it to the VGA; the cell routines only read it. Teletype
 * builds on the others: it draws or moves, scrolls through ScrollUp and rings through Beep, and it
 * sends each character to the terminal as well.
 */
#include "pc/bios_video.h"

#include <cstring>

#include "assets/fonts.h"
#include "pc/host.h"
#include "pc/ports.h"
#include "pc/speaker.h"
#include "pc/terminal.h"
#include "pc/timer.h"
#include "pc/vesa.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"

namespace pc::bios {
namespace {

struct State {
    int column = 0, row = 0;
    ScrollOffWatcher scroll_off;
} state;

constexpr int columns = vga::text_columns, rows = vga::text_rows;

// A cell is two bytes, character then attribute, so column 5 of row 2 starts at byte (2 * 80 + 5)
// * 2 = 330. The position must be on the screen; nothing is checked here.
std::uint8_t* Cell(int column, int row) {
    return vga::TextMemory() + (row * columns + column) * 2;
}

void ShowCursorAt() {
    vga::SetCursorLocation(std::uint16_t(state.row * columns + state.column));
}

// Cuts the window to the screen in place. A window wholly outside comes out with top > bottom or
// left > right, which both scrolls test next.
void ClampWindow(int& top, int& left, int& bottom, int& right) {
    if (bottom >= rows) bottom = rows - 1;
    if (right >= columns) right = columns - 1;
    if (top < 0) top = 0;
    if (left < 0) left = 0;
}

void BlankRow(int row, int left, int right, std::uint8_t attr) {
    for (int c = left; c <= right; ++c) {
        Cell(c, row)[0] = ' ';
        Cell(c, row)[1] = attr;
    }
}

void CopyRow(int from, int to, int left, int right) {
    std::memmove(Cell(left, to), Cell(left, from), (right - left + 1) * 2);
}

}  // namespace

void SetVideoMode(int mode) {
    OpenDisplay();
    if (mode == 19) {
        vga::SetMode(vga::Mode::graphics320x200, 19);
        dac::LoadModeDefault(19);
    } else {
        // Every other mode number falls back to the colour text mode.
        vga::SetMode(vga::Mode::text80x25, 3);
        dac::LoadModeDefault(3);
        terminal::NewScreen();
    }
    vga::LoadFont(assets::font_rom, 0, 256, vga::glyph_rows);
    state.column = state.row = 0;
    ShowCursorAt();
}

int VideoMode() {
    return vga::Display().bios_mode;
}

int Columns() {
    return vga::Display().mode == vga::Mode::text80x25 ? columns : 40;
}

void LoadUserFont(const std::uint8_t* glyphs, int first, int count, int bytes_per_glyph,
                  int block) {
    vga::LoadFont(glyphs, first, count, bytes_per_glyph, block);
    // A height out of range leaves the row height as it is.
    if (bytes_per_glyph < 1 || bytes_per_glyph > vga::max_glyph_rows) return;
    // The field holds the height minus one, so 14-row glyphs store 13; the register's other bits
    // are read back and kept.
    std::uint8_t scan = InIndexed(port::crtc_index, vga::crtc::max_scan_line);
    OutIndexed(port::crtc_index, vga::crtc::max_scan_line,
               std::uint8_t((scan & ~vga::crtc::scan_line_bits) | (bytes_per_glyph - 1)));
}

void SetFontBlocks(std::uint8_t specifier) {
    OutIndexed(port::seq_index, vga::seq::char_map_select, specifier);
}

void SetCursorShape(std::uint8_t start, std::uint8_t end) {
    vga::WritePort(port::crtc_index, vga::crtc::cursor_start);
    vga::WritePort(port::crtc_data, start);
    vga::WritePort(port::crtc_index, vga::crtc::cursor_end);
    vga::WritePort(port::crtc_data, end);
}

void SetCursorPosition(int column, int row) {
    // Not clamped: the cell routines and Teletype index text memory with this position.
    state.column = column;
    state.row = row;
    ShowCursorAt();
}

CursorPos CursorPosition() {
    return {state.column, state.row};
}

void WatchScrollOff(ScrollOffWatcher watcher) {
    state.scroll_off = std::move(watcher);
}

void ScrollUp(int lines, std::uint8_t attr, int top, int left, int bottom, int right) {
    ClampWindow(top, left, bottom, right);
    if (top > bottom || left > right) return;
    int height = bottom - top + 1;
    // Blanking the whole window (0 lines, or more than it holds) pushes nothing off.
    if (state.scroll_off && top == 0 && left == 0 && right == columns - 1 && lines > 0 &&
        lines < height)
        for (int r = 0; r < lines; ++r) state.scroll_off(Cell(0, r));
    if (lines <= 0 || lines > height) lines = height;
    // Top to bottom, so that each row is read before it is overwritten. One line on rows 0 to 24
    // moves rows 1 to 24 up and blanks row 24; a full-height scroll copies nothing.
    for (int r = top; r + lines <= bottom; ++r) CopyRow(r + lines, r, left, right);
    for (int r = bottom - lines + 1; r <= bottom; ++r) BlankRow(r, left, right, attr);
}

void ScrollDown(int lines, std::uint8_t attr, int top, int left, int bottom, int right) {
    ClampWindow(top, left, bottom, right);
    if (top > bottom || left > right) return;
    int height = bottom - top + 1;
    if (lines <= 0 || lines > height) lines = height;
    // Bottom to top, because the source now lies above its target.
    for (int r = bottom; r - lines >= top; --r) CopyRow(r - lines, r, left, right);
    for (int r = top; r < top + lines; ++r) BlankRow(r, left, right, attr);
}

std::uint16_t ReadCellAtCursor() {
    const std::uint8_t* c = Cell(state.column, state.row);
    return std::uint16_t(c[0] | c[1] << 8);
}

// Runs on into the following rows and stops at the last cell of the screen. The cursor stays where
// it was.
void WriteCellAtCursor(std::uint8_t ch, std::uint8_t attr, int count) {
    int at = state.row * columns + state.column;
    for (int i = 0; i < count && at + i < columns * rows; ++i) {
        vga::TextMemory()[(at + i) * 2] = ch;
        vga::TextMemory()[(at + i) * 2 + 1] = attr;
    }
}

void Teletype(std::uint8_t ch) {
    // Read before the cursor moves. The default case stores only the character byte, so new text
    // takes the colour already in the cell.
    std::uint8_t attr = Cell(state.column, state.row)[1];
    terminal::WriteDos(ch, attr);
    switch (ch) {
        case '\r':
            state.column = 0;
            break;
        case '\n':
            ++state.row;
            break;
        case 7:
            Beep();
            break;
        case 8:
            if (state.column > 0) --state.column;
            break;
        default:
            Cell(state.column, state.row)[0] = ch;
            if (++state.column == columns) {
                state.column = 0;
                ++state.row;
            }
    }
    // A call adds at most one row, so one scrolled line is enough. The window is the full screen,
    // so the scroll-off watcher sees the lost row.
    if (state.row == rows) {
        ScrollUp(1, 0x07, 0, 0, rows - 1, columns - 1);
        state.row = rows - 1;
    }
    ShowCursorAt();
}

void Beep() {
    constexpr std::uint16_t divisor = 1331;
    constexpr int duration_us = 31 * 1000000 / 64;
    std::uint8_t control = In(port::speaker_control);
    Out(port::timer_mode, speaker::timer2_square_wave);
    // Low byte first, then high: 1331 is 0x0533, sent as 0x33 and 0x05. The timer's 1193182 Hz
    // divided by it gives about 896 Hz.
    Out(port::timer2, std::uint8_t(divisor));
    Out(port::timer2, std::uint8_t(divisor >> 8));
    Out(port::speaker_control, control | speaker::gate_timer2 | speaker::speaker_data);
    // Machine time runs on 484375 us with the gate open, then the saved control byte ends the
    // tone.
    timer::AdvanceBy(duration_us);
    Out(port::speaker_control, control);
}

DisplayCombination ReadDisplayCombination() {
    return {0x1A, 0x08};
}

EgaInfo ReadEgaInfo() {
    return {0x00, 0x03};
}

// 80x25 colour initial video mode (bits 4-5 = 10), one diskette drive, a maths coprocessor.
std::uint16_t EquipmentWord() {
    return 0x0023;
}

// Worked out from the display at each call: 8-line cells on 400 lines give 50 rows, so 0x84 reads
// 49. Offsets not listed read 0.
std::uint8_t DataArea(int offset) {
    const bool text = vga::Display().mode == vga::Mode::text80x25;
    switch (offset) {
        case 0x49:
            return std::uint8_t(VideoMode());
        case 0x4A:
            return std::uint8_t(Columns());
        case 0x84:
            return std::uint8_t(text ? vga::WholeTextRows(vga::Display()) - 1 : rows - 1);
        case 0x85:
            return std::uint8_t(text ? vga::CellHeight(vga::Display()) : vga::glyph_rows);
    }
    return 0;
}

void Reset() {
    // Also drops the scroll-off watcher; the VGA's own cursor is not touched.
    state = State{};
}

}  // namespace pc::bios

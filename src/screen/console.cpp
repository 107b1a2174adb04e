#include "screen/console.h"

#include <algorithm>
#include <optional>

#include "pc/bios_video.h"
#include "pc/keyboard.h"
#include "pc/terminal.h"
#include "pc/timer.h"
#include "pc/vga.h"

namespace screen::console {
namespace {

constexpr int columns = pc::vga::text_columns, rows = pc::vga::text_rows;
// A keyboard poll through the BIOS takes a little time; it keeps polling loops moving.
constexpr int key_poll_us = 10;
// A program that asks this many times in a row, with nothing else letting time pass, is
// waiting for a key: the next poll waits for the next key event in one step.
constexpr int polls_before_wait = 16;

struct State {
    int column = 1, row = 1;
    std::uint8_t attr = 0x07;
    std::optional<std::uint8_t> pending_scan;  // second half of an extended key
    std::int64_t last_poll_us = -1;            // when the last fruitless poll ended
    int fruitless_polls = 0;
} state;

void SyncCursor() {
    pc::bios::SetCursorPosition(state.column - 1, state.row - 1);
}

// The cursor is the BIOS's: DOS leaves it under the prompt, a mode set puts it home, and the
// runtime's own messages move it.
void LoadCursor() {
    pc::bios::CursorPos p = pc::bios::CursorPosition();
    state.column = std::clamp(p.column + 1, 1, columns);
    state.row = std::clamp(p.row + 1, 1, rows);
}

void PutGlyph(std::uint8_t ch) {
    std::uint8_t* cell = pc::vga::TextMemory() + ((state.row - 1) * columns + state.column - 1) * 2;
    cell[0] = ch;
    cell[1] = state.attr;
    ++state.column;
}

void NewLineIfNeeded() {
    if (state.column > columns) {
        state.column = 1;
        ++state.row;
    }
    if (state.row > rows) {
        pc::bios::ScrollUp(1, state.attr, 0, 0, rows - 1, columns - 1);
        state.row = rows;
    }
}

}  // namespace

void GotoXY(int column, int row) {
    if (column < 1 || column > columns || row < 1 || row > rows) return;
    LoadCursor();
    if (column != state.column || row != state.row) pc::terminal::CursorMoved();
    state.column = column;
    state.row = row;
    SyncCursor();
}

int WhereX() {
    LoadCursor();
    return state.column;
}
int WhereY() {
    LoadCursor();
    return state.row;
}

void TextColor(int colour) {
    state.attr = std::uint8_t((state.attr & 0x70) | (colour & 0x0F) | (colour & 0x10 ? 0x80 : 0));
}

void TextBackground(int colour) {
    state.attr = std::uint8_t((state.attr & 0x8F) | ((colour & 7) << 4));
}

std::uint8_t TextAttr() {
    return state.attr;
}
void SetTextAttr(std::uint8_t attr) {
    state.attr = attr;
}

void WriteChar(std::uint8_t ch) {
    LoadCursor();
    pc::terminal::Write(ch, state.attr);
    switch (ch) {
        case 7:
            pc::bios::Beep();
            break;
        case 8:
            if (state.column > 1) --state.column;
            break;
        case 10:
            ++state.row;
            break;
        case 13:
            state.column = 1;
            break;
        default:
            PutGlyph(ch);
    }
    NewLineIfNeeded();
    SyncCursor();
}

void Write(std::string_view text) {
    for (char c : text) WriteChar(std::uint8_t(c));
}

void WriteLn(std::string_view text) {
    Write(text);
    WriteChar('\r');
    WriteChar('\n');
}

void ClrScr() {
    std::uint8_t* screen = pc::vga::TextMemory();
    for (int i = 0; i < columns * rows; ++i) {
        screen[i * 2] = ' ';
        screen[i * 2 + 1] = state.attr;
    }
    pc::terminal::NewScreen();
    GotoXY(1, 1);
}

void Delay(int ms) {
    pc::timer::DelayMs(ms);
}

bool KeyPressed() {
    bool back_to_back = state.last_poll_us == pc::timer::NowUs();
    state.fruitless_polls = back_to_back ? state.fruitless_polls + 1 : 0;
    if (back_to_back && state.fruitless_polls >= polls_before_wait && !state.pending_scan &&
        !pc::keyboard::KeyAvailable())
        pc::timer::WaitForKeyEvent();
    else
        pc::timer::AdvanceBy(key_poll_us);
    bool key = state.pending_scan || pc::keyboard::KeyAvailable();
    state.last_poll_us = key ? -1 : pc::timer::NowUs();
    return key;
}

std::uint8_t ReadKey() {
    if (state.pending_scan) {
        std::uint8_t scan = *state.pending_scan;
        state.pending_scan.reset();
        return scan;
    }
    while (!pc::keyboard::KeyAvailable()) pc::timer::WaitForKeyEvent();
    pc::keyboard::BiosKey key = *pc::keyboard::TakeKey();
    if (key.character == 0) state.pending_scan = key.scan_code;
    return key.character;
}

void ResetConsole() {
    state = State{};
}

}  // namespace screen::console

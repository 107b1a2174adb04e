/*
 * Works directly on the character and attribute bytes of the text screen, beside the console and
 * without moving its cursor. The scroll-ins combine MoveRows, which frees an edge row, with
 * CopyBytes, which fills it from a saved screen, and wait for one retrace per row.
 */
#include "screen/text.h"

#include <cstring>

#include "assets/fonts.h"
#include "pc/bios_video.h"
#include "pc/vga.h"
#include "screen/palette.h"

namespace screen {
namespace {

constexpr int rows = pc::vga::text_rows;
constexpr std::uint8_t retrace_mask = 8;
// 32 sets bit 5 of the start line, which switches the VGA text cursor off.
constexpr std::uint8_t cursor_off_start_line = 32;

}  // namespace

std::uint8_t* TextScreen() {
    return pc::vga::TextMemory();
}

void WriteDirect(int column, int row, std::uint8_t attribute, std::string_view text) {
    // Two bytes per cell: column 80 of row 25 gives 3998, the last cell.
    int at = ((row - 1) * pc::vga::text_columns + (column - 1)) * 2;
    std::uint8_t* screen = TextScreen();
    for (char ch : text) {
        // Cells past the end of the screen are not the screen's: stop there.
        if (at < 0 || at + 1 >= screen_bytes) break;
        screen[at] = std::uint8_t(ch);
        screen[at + 1] = attribute;
        at += 2;
    }
}

void CopyBytes(const std::uint8_t* source, std::uint8_t* destination, int offset, int count) {
    for (int i = 0; i < count; ++i) destination[i] = source[offset + i];
}

void ReplaceAttribute(std::uint8_t* text_screen, std::uint8_t old_attribute,
                      std::uint8_t new_attribute) {
    for (int i = 1; i < screen_bytes; i += 2)
        if (text_screen[i] == old_attribute) text_screen[i] = new_attribute;
}

void LoadFont(const std::uint8_t* font) {
    pc::bios::LoadUserFont(font, 0, 256, 16);
    HideCursor();
}

void HideCursor() {
    pc::bios::SetCursorShape(cursor_off_start_line, 0);
}

const std::uint8_t* FontOfChoice(int choice) {
    switch (choice) {
        case 2:
            return assets::font_medieval;
        case 3:
            return assets::font_broadway;
        default:
            return assets::font_burning;
    }
}

void MoveRows(int from, int to, int count) {
    std::uint8_t* screen = TextScreen();
    // Source and destination overlap when rows move by less than count, hence memmove. Nothing is
    // checked, so both ranges must lie within rows 1 to 25.
    std::memmove(screen + (to - 1) * row_bytes, screen + (from - 1) * row_bytes, count * row_bytes);
}

void ScrollInFromTop(const std::uint8_t* buffer) {
    for (int k = 1; k <= rows; ++k) {
        MoveRows(1, 2, rows - 1);
        // Row 1 is free after the move. The first pass takes buffer row 25 (offset 24 * 160 =
        // 3840), the last takes row 1, and the screen then equals the buffer.
        CopyBytes(buffer, TextScreen(), (rows - k) * row_bytes, row_bytes);
        WaitRetrace(retrace_mask);
    }
}

void ScrollInFromBottom(const std::uint8_t* buffer) {
    for (int k = 1; k <= rows; ++k) {
        MoveRows(2, 1, rows - 1);
        // Here the first pass takes offset 0, the top row, and the last pass offset 3840.
        CopyBytes(buffer, TextScreen() + (rows - 1) * row_bytes, (k - 1) * row_bytes, row_bytes);
        WaitRetrace(retrace_mask);
    }
}

}  // namespace screen

// The 80x25 text screen at B800: direct writes, block copies, attribute recolouring, fonts,
// the cursor, and the two ways a saved screen scrolls in.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/vga.h"

namespace screen {

inline constexpr int screen_bytes = pc::vga::text_screen_bytes;
inline constexpr int row_bytes = pc::vga::text_row_bytes;

// The text screen's 4000 bytes (segment B800, offset 0).
std::uint8_t* TextScreen();

// Stores each character with `attribute` into consecutive cells from (column, row), both from
// 1; runs on into the next row, never scrolls. The caller keeps the string on the screen.
void WriteDirect(int column, int row, std::uint8_t attribute, std::string_view text);
// Copies count bytes from source + offset to destination, first byte first.
void CopyBytes(const std::uint8_t* source, std::uint8_t* destination, int offset, int count);
// Replaces the attribute of every cell of a 4000-byte text screen that equals old_attribute.
void ReplaceAttribute(std::uint8_t* text_screen, std::uint8_t old_attribute,
                      std::uint8_t new_attribute);
// Loads a 4096-byte 8x16 font as the text font and hides the cursor.
void LoadFont(const std::uint8_t* font);
void HideCursor();
// The magazine's three fonts by option choice 1..3.
const std::uint8_t* FontOfChoice(int choice);

// Moves rows of the text screen onto themselves as if through a temporary copy:
// `count` rows starting at row `from` (from 1) go to row `to`.
void MoveRows(int from, int to, int count);
// 25 steps, one per retrace: the screen moves down a row and the buffer's rows come in at
// the top, bottom row first.
void ScrollInFromTop(const std::uint8_t* buffer);
// 25 steps, one per retrace: the screen moves up a row and the buffer's rows come in at the
// bottom, top row first.
void ScrollInFromBottom(const std::uint8_t* buffer);

}  // namespace screen

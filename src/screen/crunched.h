// Crunched text screens: the run-length form in which the magazine carries its framed
// 80-column screens (title, section frame, gallery logo, viewer frame).
#pragma once

#include <cstdint>

#include "pc/vga.h"

namespace screen {

// Control codes of the crunched form; every byte from 32 up is a character.
constexpr std::uint8_t crunch_last_colour = 15;       // 0..15: set the text colour
constexpr std::uint8_t crunch_first_background = 16;  // 16..23: set the background
constexpr std::uint8_t crunch_last_background = 23;
constexpr std::uint8_t crunch_next_row = 24;    // row below the one the current row began in
constexpr std::uint8_t crunch_space_run = 25;   // 25, n: n + 1 spaces
constexpr std::uint8_t crunch_char_run = 26;    // 26, n, c: n + 1 copies of c
constexpr std::uint8_t crunch_blink = 27;       // toggle the blink bit
constexpr std::uint8_t crunch_first_char = 32;  // 28..31 are ignored

using pc::vga::text_columns;
using pc::vga::text_row_bytes;
using pc::vga::text_rows;
using pc::vga::text_screen_bytes;

// Unpacks `length` crunched bytes from `source` into the 80x25 text area whose first byte is
// `destination` (4000 bytes of character/attribute cells). Cells the data does not reach keep
// what they held. Safe on any data: it never reads past `length` bytes and never writes
// outside the 4000 bytes.
void DecodeCrunched(const std::uint8_t* source, std::uint8_t* destination, int length);

}  // namespace screen

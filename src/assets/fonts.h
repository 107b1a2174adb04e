// The machine's ROM text font and the magazine's three screen fonts, built at build time from
// Debian's console fonts by tools/fonts. Each is 4096 bytes: 256 glyphs of 16 rows, one byte
// per row, top row first, bit 7 the leftmost pixel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace assets {

constexpr std::size_t font_bytes = 4096;

extern const std::uint8_t font_rom[];       // code page 437, Cyrillic code page 866 above 127
extern const std::uint8_t font_burning[];   // font choice 1
extern const std::uint8_t font_medieval[];  // font choice 2
extern const std::uint8_t font_broadway[];  // font choice 3
extern const std::size_t font_rom_size;
extern const std::size_t font_burning_size;
extern const std::size_t font_medieval_size;
extern const std::size_t font_broadway_size;

}  // namespace assets

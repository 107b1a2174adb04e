// The 320x200 256-colour PCX pictures the intro carries: a 128-byte header that is not read,
// run-length-encoded pixels row after row, and a palette of 8-bit components in the last 768
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace effects {

inline constexpr std::size_t pcx_header_bytes = 128;
inline constexpr std::size_t pcx_palette_bytes = 768;
inline constexpr std::size_t pcx_picture_bytes = 320 * 200;

// Decodes the pixels of `file` (`size` bytes) into `picture`, which holds `capacity` bytes:
// a byte of 192 or more is a run of (byte AND 63) copies of the next byte, any other byte one
// pixel. Runs go on across a row's end. Decoding stops once 64,000 pixels are out or the data
// ends; no write goes past `capacity`. Returns the pixels written.
std::size_t DecodePcxPixels(const std::uint8_t* file, std::size_t size, std::uint8_t* picture,
                            std::size_t capacity);

// The palette as the DAC takes it (components divided by 4) from the last 768 bytes of the
// file; all 0 for a file shorter than that.
void PcxPalette(const std::uint8_t* file, std::size_t size, std::uint8_t* dac_table);

}  // namespace effects

/*
 * Expands run-length-coded pixels into a bounded buffer and scales the file's trailing palette to
 * 6-bit DAC values.
 */
#include "effects/pcx.h"

#include <algorithm>
#include <cstring>

namespace effects {
namespace {

constexpr std::uint8_t run_marker = 0xC0;
constexpr std::uint8_t run_count_mask = 0x3F;

}  // namespace

std::size_t DecodePcxPixels(const std::uint8_t* file, std::size_t size, std::uint8_t* picture,
                            std::size_t capacity) {
    // A file no longer than the header gives no pixels.
    std::size_t in = std::min(pcx_header_bytes, size);
    std::size_t out = 0;
    while (out < pcx_picture_bytes && in < size) {
        std::uint8_t b = file[in++];
        std::size_t count = 1;
        if ((b & run_marker) == run_marker) {
            if (in == size) break;  // a run cut off before its value
            // Bytes C5 07 give five pixels of 7; a count of 0 takes its value byte and writes
            // nothing.
            count = b & run_count_mask;
            b = file[in++];
        }
        // The last row's run may reach past the picture, into the buffer's spare bytes.
        std::size_t n = std::min(count, capacity - std::min(out, capacity));
        if (n) std::memset(picture + out, b, n);
        // Counts the whole run even where the write was cut to fit, hence the limit on the
        // returned value.
        out += count;
    }
    return std::min(out, capacity);
}

void PcxPalette(const std::uint8_t* file, std::size_t size, std::uint8_t* dac_table) {
    std::memset(dac_table, 0, pcx_palette_bytes);
    if (size < pcx_palette_bytes) return;
    const std::uint8_t* from = file + size - pcx_palette_bytes;
    for (std::size_t i = 0; i < pcx_palette_bytes; ++i) dac_table[i] = from[i] >> 2;
}

}  // namespace effects

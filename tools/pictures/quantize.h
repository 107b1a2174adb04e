// Turning a true-colour render into a 256-colour picture: a median-cut palette refined by a few
// k-means passes, then ordered (Bayer) dithering. Ordered dithering keeps the repeating
// patterns that LZW and RLE compress well; error diffusion would scatter noise everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render.h"

namespace pictures {

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
};

struct Indexed {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // row after row, one palette index per pixel
    std::array<Rgb8, 256> palette{};
};

struct QuantizeOptions {
    float dither = 8.0f;      // amplitude of the Bayer offset, in 0..255 steps
    bool black_first = true;  // entry 0 is pure black (the intro's unpainted column uses it)
};

Indexed quantize(const Image& image, const QuantizeOptions& options);

}  // namespace pictures

// An 8x16 text font as the VGA holds it: 256 glyphs, 16 rows each, bit 7 the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace fonts {

constexpr int glyph_rows = 16;
using Glyph = std::array<std::uint8_t, glyph_rows>;
using Font = std::array<Glyph, 256>;

inline bool Pixel(const Glyph& g, int x, int y) {
    return x >= 0 && x < 8 && y >= 0 && y < glyph_rows && (g[y] >> (7 - x) & 1);
}
inline void SetPixel(Glyph& g, int x, int y, bool on = true) {
    if (x < 0 || x >= 8 || y < 0 || y >= glyph_rows) return;
    const std::uint8_t bit = std::uint8_t(0x80 >> x);
    g[y] = on ? g[y] | bit : g[y] & ~bit;
}

// Draws the shades (176-178), the line-drawing characters (179-218) and the blocks (219-223)
// with one fixed geometry, so that lines join from cell to cell in every font.
void DrawBlockGlyphs(Font& font);

}  // namespace fonts

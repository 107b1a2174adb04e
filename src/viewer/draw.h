// A canvas drawn to pixels as the VGA's text mode shows it: the art's own font or a given one,
// its palette or the VGA's, 8 or 9 dots a letter (the 9th repeating the 8th for the line
// characters 0xC0-0xDF), blink in its visible phase or iCE colours, 24-bit cells, an integer
// scale. The pixels are palette indices wherever the picture has at most 256 colours, so a
// PNG of them can be a palette PNG; else RGB.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "viewer/canvas.h"

namespace viewer {

inline constexpr int max_draw_scale = 8;

// The 16 colours the VGA BIOS sets for text modes.
const std::array<Rgb, 16>& VgaPalette();
// The one of the first `count` VGA colours nearest to a 24-bit colour.
std::uint8_t NearestVgaColour(Rgb c, int count = 16);
// A DAC register's 6 bits as the 8 bits the screen shows (63 becomes 255).
constexpr std::uint8_t Expand6(std::uint8_t v) {
    v &= 63;
    return std::uint8_t(v << 2 | v >> 4);
}

struct DrawSettings {
    // The font for a canvas that carries none; with neither, letters are not drawn.
    const ArtFont* font = nullptr;
    int dots = 9;      // 8 or 9
    int scale = 1;     // 1 to max_draw_scale
    bool ice = false;  // bright backgrounds, besides a canvas that asks for them itself
};

// Everything drawing needs, worked out once for a canvas: so that a tall picture can be drawn
// a band of rows at a time into little memory.
struct Look {
    const ArtFont* font = nullptr;
    std::array<Rgb, 16> palette{};
    int dots = 9, scale = 1;
    bool ice = false;
    // Indexed: every colour of the picture is in `colours` (at most 256, the 16 of `palette`
    // first); else `colours` is empty and pixels are RGB.
    bool indexed = true;
    std::vector<Rgb> colours;
    int glyph_height = 16;
    int pixel_width = 0;                                       // of the whole picture
    std::unordered_map<std::uint32_t, std::uint8_t> index_of;  // a packed 0xRRGGBB's index
};

Look LookOf(const Canvas& canvas, const DrawSettings& settings);

// The colours a cell shows in a look: its own 24-bit ones where it has them, else its
// attribute's from the palette, blink in its visible phase.
struct CellRgb {
    Rgb fg, bg;
};
CellRgb ColoursOf(const Look& look, const Cell& cell);

struct Pixels {
    int width = 0, height = 0;
    bool indexed = true;
    std::vector<Rgb> palette;        // when indexed
    std::vector<std::uint8_t> data;  // one index, or three bytes R G B, a pixel; rows top down

    int BytesPerPixel() const { return indexed ? 1 : 3; }
};

// Pixel lines one text row gives.
inline int LinesPerRow(const Look& look) {
    return look.glyph_height * look.scale;
}

// Draws text rows [first_row, first_row + rows) of the canvas, rows past its end blank.
Pixels DrawRows(const Canvas& canvas, const Look& look, int first_row, int rows);

// The whole canvas at once.
Pixels Draw(const Canvas& canvas, const DrawSettings& settings);

}  // namespace viewer

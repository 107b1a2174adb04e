// A piece of art as cells: as wide as the art and as tall as it grows. Every loader fills one
// from the file's bytes, and every output (PNG, BIN, text, the window, the terminal) draws one.
// Nothing here touches the emulated PC: a loader is bytes in, canvas out.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace viewer {

// What a canvas may be: a file that draws below max_art_rows rows, wider than max_art_columns
// or past max_art_cells cells (what memory allows: the most a 16 MB file of any kind fills
// unpacked) is refused.
inline constexpr int max_art_rows = 100000;
inline constexpr int max_art_columns = 4096;
inline constexpr std::size_t max_art_cells = std::size_t(1) << 24;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Cell {
    std::uint8_t ch = ' ';
    // The PC attribute: bits 0-3 text colour, bits 4-6 background, bit 7 blink (or, with iCE
    // colours, the bright half of the background).
    std::uint8_t attr = 0x07;
    // 24-bit colours where the art gives them (TundraDraw, PabloDraw's `t` sequences); when set
    // they win over the attribute's colour.
    bool has_fg_rgb = false, has_bg_rgb = false;
    Rgb fg_rgb, bg_rgb;
    bool operator==(const Cell&) const = default;
};

// A font carried by the art (XBIN, ArtWorx, iCE Draw): `height` rows a glyph, one byte a row,
// bit 7 leftmost; 256 glyphs, or 512 where the foreground's bit 3 picks the second 256.
struct ArtFont {
    int height = 16;
    int glyphs = 256;
    std::vector<std::uint8_t> bits;  // glyphs * height bytes
};

struct Canvas {
    int width = 80;
    std::vector<Cell> cells;  // `width` cells a row, rows top to bottom
    // The art's own 16 colours (XBIN, ArtWorx, iCE Draw, TundraDraw); else the VGA's.
    std::optional<std::array<Rgb, 16>> palette;
    std::optional<ArtFont> font;
    bool ice = false;  // attribute bit 7 is a bright background, not blink

    int Rows() const { return width > 0 ? int(cells.size() / std::size_t(width)) : 0; }
    // The cell at 0-based (col, row); rows below the end are added as blanks.
    Cell& At(int col, int row) {
        if (row >= Rows()) cells.resize(std::size_t(row + 1) * std::size_t(width));
        return cells[std::size_t(row) * std::size_t(width) + std::size_t(col)];
    }
};

}  // namespace viewer

/*
 * Turns a canvas into pixels, one byte each while 256 colours are enough and three bytes
 * otherwise. LookOf settles the font, palette, scale and colour table once; DrawRows then finds
 * the glyph and colours of each cell in a row and writes the row line by line. A Look can point
 * into the canvas's own font and its table covers the colours found in that canvas, so it must be
 * made again when the canvas changes.
 */
#include "viewer/draw.h"

#include <algorithm>

namespace viewer {
namespace {

constexpr int glyph_dots = 8;
constexpr int max_colours = 256;
// The line-drawing characters whose 8th column the VGA repeats into the 9th, so that their
// lines join across letters.
constexpr std::uint8_t line_first = 0xC0, line_last = 0xDF;

constexpr std::uint32_t Pack(Rgb c) {
    return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
}

// The BIOS's text colours are EGA colours: bits 0-2 two thirds of blue, green and red, bits
// 3-5 one third; the 16 are these of the 64.
std::array<Rgb, 16> MakeVgaPalette() {
    static constexpr int ega[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    std::array<Rgb, 16> p;
    for (int i = 0; i < 16; ++i) {
        auto part = [&](int two_thirds, int one_third) {
            // Code 20 (binary 010100) has red's two thirds and green's one third: 42, 21, 0, which
            // is brown.
            int v = ((ega[i] >> two_thirds) & 1) * 42 + ((ega[i] >> one_third) & 1) * 21;
            return Expand6(std::uint8_t(v));
        };
        p[std::size_t(i)] = {part(2, 5), part(1, 4), part(0, 3)};
    }
    return p;
}

struct CellLook {
    int glyph;  // into the font, or -1 for none
    Rgb fg, bg;
    std::uint8_t fg_index, bg_index;  // when indexed
};

// Without iCE colours the blink bit is dropped: attribute 9Fh has background 1, with them 9.
int Background(const Look& look, std::uint8_t attr) {
    return look.ice ? attr >> 4 : (attr >> 4) & 7;
}

bool Wide(const Look& look) {
    return look.font && look.font->glyphs > 256;
}

}  // namespace

CellRgb ColoursOf(const Look& look, const Cell& cell) {
    const std::size_t fg = cell.attr & 15, bg = std::size_t(Background(look, cell.attr));
    return {cell.has_fg_rgb ? cell.fg_rgb : look.palette[fg],
            cell.has_bg_rgb ? cell.bg_rgb : look.palette[bg]};
}

namespace {

CellLook CellLookOf(const Look& look, const Cell& cell) {
    CellLook c{};
    // With 512 letters the foreground's bit 3 picks the half, and (the colour plane enable
    // register left as the BIOS sets it) still brightens the text as well.
    int fg = cell.attr & 15;
    int bg = Background(look, cell.attr);
    // In a 512-letter font 'A' (65) with attribute 0Fh is glyph 65 + 256 = 321. With -1, GlyphLine
    // gives no dots and only the background shows.
    c.glyph = look.font ? cell.ch + (Wide(look) && (cell.attr & 8) ? 256 : 0) : -1;
    const CellRgb rgb = ColoursOf(look, cell);
    c.fg = rgb.fg;
    c.bg = rgb.bg;
    if (look.indexed) {
        // `at` throws for a colour that LookOf did not enter in the table.
        c.fg_index = cell.has_fg_rgb ? look.index_of.at(Pack(c.fg)) : std::uint8_t(fg);
        c.bg_index = cell.has_bg_rgb ? look.index_of.at(Pack(c.bg)) : std::uint8_t(bg);
    }
    return c;
}

// The 8 or 9 dots of one line of a letter, bit 8 leftmost.
unsigned GlyphLine(const Look& look, const Cell& cell, int glyph, int y) {
    if (glyph < 0) return 0;
    const ArtFont& f = *look.font;
    std::size_t at = std::size_t(glyph) * std::size_t(f.height) + std::size_t(y);
    // A font with too few bytes gives blank lines instead of a read past its end.
    unsigned bits = at < f.bits.size() ? f.bits[at] : 0;
    if (look.dots == glyph_dots) return bits;
    // The shift makes room for a blank ninth dot. For C4h a full line FFh becomes 1FEh and then
    // 1FFh, so it meets the next cell.
    bits <<= 1;
    if (cell.ch >= line_first && cell.ch <= line_last) bits |= (bits >> 1) & 1;
    return bits;
}

}  // namespace

const std::array<Rgb, 16>& VgaPalette() {
    static const std::array<Rgb, 16> palette = MakeVgaPalette();
    return palette;
}

// The smallest squared distance wins, and on a tie the lower number. `count` limits the search to
// the first colours and is held to 1 to 16.
std::uint8_t NearestVgaColour(Rgb c, int count) {
    int best = 0, best_d = 1 << 30;
    for (int i = 0; i < std::clamp(count, 1, 16); ++i) {
        const Rgb& p = VgaPalette()[std::size_t(i)];
        int dr = c.r - p.r, dg = c.g - p.g, db = c.b - p.b;
        int d = dr * dr + dg * dg + db * db;
        if (d < best_d) best = i, best_d = d;
    }
    return std::uint8_t(best);
}

Look LookOf(const Canvas& canvas, const DrawSettings& s) {
    Look look;
    look.font = canvas.font ? &*canvas.font : s.font;
    // A font without height or bits counts as none: no letters are drawn and cells are 16 lines
    // high.
    if (look.font && (look.font->height < 1 || look.font->bits.empty())) look.font = nullptr;
    look.palette = canvas.palette ? *canvas.palette : VgaPalette();
    look.dots = s.dots == glyph_dots ? glyph_dots : 9;
    look.scale = std::clamp(s.scale, 1, max_draw_scale);
    look.ice = canvas.ice || s.ice;
    look.glyph_height = look.font ? look.font->height : 16;
    look.pixel_width = std::max(canvas.width, 0) * look.dots * look.scale;
    // The 16 palette colours come first, so an attribute's colour number is also its index; 24-bit
    // colours follow from 16 on.
    look.colours.assign(look.palette.begin(), look.palette.end());
    for (const Cell& cell : canvas.cells) {
        for (auto [has, rgb] :
             {std::pair{cell.has_fg_rgb, cell.fg_rgb}, std::pair{cell.has_bg_rgb, cell.bg_rgb}}) {
            if (!has || look.index_of.count(Pack(rgb))) continue;
            // There is room for 240 different 24-bit colours; one more switches the whole drawing
            // to RGB, which needs no table.
            if (int(look.colours.size()) == max_colours) {
                look.indexed = false;
                look.colours.clear();
                look.index_of.clear();
                return look;
            }
            look.index_of[Pack(rgb)] = std::uint8_t(look.colours.size());
            look.colours.push_back(rgb);
        }
    }
    return look;
}

Pixels DrawRows(const Canvas& canvas, const Look& look, int first_row, int rows) {
    Pixels out;
    out.indexed = look.indexed;
    out.palette = look.colours;
    out.width = look.pixel_width;
    out.height = std::max(rows, 0) * LinesPerRow(look);
    const std::size_t bpp = std::size_t(out.BytesPerPixel());
    const std::size_t line_bytes = std::size_t(out.width) * bpp;
    out.data.assign(line_bytes * std::size_t(out.height), 0);
    const int width = std::max(canvas.width, 0), cell_dots = look.dots;
    std::vector<CellLook> row_look(static_cast<std::size_t>(width));
    for (int r = 0; r < rows; ++r) {
        const int row = first_row + r;
        const bool inside = row >= 0 && row < canvas.Rows();
        // Worked out once a row, not once a line. Rows outside the canvas are drawn as blank
        // cells, so the range asked for may reach past either end.
        for (int c = 0; c < width; ++c)
            row_look[std::size_t(c)] = CellLookOf(
                look, inside ? canvas.cells[std::size_t(row) * std::size_t(width) + std::size_t(c)]
                             : Cell{});
        for (int y = 0; y < look.glyph_height; ++y) {
            std::uint8_t* line =
                out.data.data() + line_bytes * std::size_t(r * LinesPerRow(look) + y * look.scale);
            std::uint8_t* p = line;
            for (int c = 0; c < width; ++c) {
                const CellLook& cl = row_look[std::size_t(c)];
                const Cell blank{};
                const Cell& cell =
                    inside ? canvas.cells[std::size_t(row) * std::size_t(width) + std::size_t(c)]
                           : blank;
                unsigned bits = GlyphLine(look, cell, cl.glyph, y);
                // Leftmost dot first, from bit 8 or 7 down to 0, each repeated `scale` times
                // across.
                for (int d = cell_dots - 1; d >= 0; --d) {
                    bool on = (bits >> d) & 1;
                    for (int k = 0; k < look.scale; ++k) {
                        if (look.indexed) {
                            *p++ = on ? cl.fg_index : cl.bg_index;
                        } else {
                            const Rgb& v = on ? cl.fg : cl.bg;
                            *p++ = v.r;
                            *p++ = v.g;
                            *p++ = v.b;
                        }
                    }
                }
            }
            // At scale 3 the finished line is copied twice, to the two lines below it.
            for (int k = 1; k < look.scale; ++k)
                std::copy(line, line + line_bytes, line + line_bytes * std::size_t(k));
        }
    }
    return out;
}

Pixels Draw(const Canvas& canvas, const DrawSettings& settings) {
    Look look = LookOf(canvas, settings);
    return DrawRows(canvas, look, 0, canvas.Rows());
}

}  // namespace viewer

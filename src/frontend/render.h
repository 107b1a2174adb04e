// Turns the VGA's state into pixels: what a person sees at the mode's own resolution
// (720x400 or 640x400 text, letters 1 to 32 lines high from one or two of the VGA's font
// maps, 320x200, 640x480), with blink and the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/vga.h"

namespace frontend {

// RGBA, 8 bits a channel, in memory order R, G, B, A.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// Where the three 8-bit channels sit in a 32-bit pixel, and the bits that make it opaque. The
// default is RGBA in memory order (PNG); a window draws in its own order, so that nothing
// converts the pixels on their way to the screen.
struct PixelOrder {
    int red_shift = 0, green_shift = 8, blue_shift = 16;
    std::uint32_t opaque = 0xFF000000u;
    bool operator==(const PixelOrder&) const = default;
};

void RenderFrame(std::int64_t now_us, Image& out, const PixelOrder& order = {});

// The attribute controller's palette after a text mode set: the DAC entry each of the 16 text
// colours shows (colour 6 is DAC 20, 8-15 are 56-63).
inline constexpr std::array<int, 16> text_colour_to_dac = {0,  1,  2,  3,  4,  5,  20, 7,
                                                           56, 57, 58, 59, 60, 61, 62, 63};

// A text cell as frame `frame` shows it, blink applied: its character, its colours in `order`
// and the cursor's scan lines in it (-1 for none).
struct TextCellLook {
    std::uint32_t fg, bg;
    std::uint8_t ch;
    int cursor_start, cursor_end;
};
// `out` holds every cell of the screen; only those of text rows [first_row, last_row) are set.
void TextCellsAt(std::int64_t frame, std::vector<TextCellLook>& out, const PixelOrder& order,
                 int first_row = 0, int last_row = pc::vga::max_text_rows);
// Character blink and the cursor change phase only at frames that are multiples of this: two
// frames with the same frame / text_phase_frames show the same text screen.
inline constexpr int text_phase_frames = 8;

// Source pixel rows [first, last) of a frame, and the columns [left, right) of them that
// changed (for a band of output rows, the same in output pixels).
struct RowBand {
    int first, last;
    int left = 0, right = 0;
};

// What every text cell's look depends on besides its own two bytes.
struct TextLook {
    std::array<std::uint32_t, 16> colour;
    bool blink_enabled, blink_on, cursor_shows;
    int cursor_cell, cursor_start, cursor_end;
    std::array<std::uint8_t, 2> maps;
};

// What a pass over the text cells saw, so that the next can pass over those that cannot have
// changed: the same two bytes in a look that differs at most in colours they do not use.
struct SeenText {
    bool valid = false;
    TextLook look{};
    std::vector<std::uint8_t> text;  // the rows passed over, from the first
};

// Draws successive frames into one image, redrawing only what changed: in the text mode the
// cells whose pixels changed (character, colours, cursor), in the graphics modes the lines
// that video memory writes reached, that a page flip shows differently or that show a colour
// the DAC changed. An idle screen costs next to nothing, a pulsing colour only what shows it.
class FrameCache {
public:
    // Brings image() up to now_us; returns the changed rows, each band with the columns that
    // hold all its changed pixels (none when the frame's pixels are those of the last one),
    // all of them after Invalidate().
    const std::vector<RowBand>& Update(std::int64_t now_us, const PixelOrder& order);
    const Image& image() const { return image_; }
    void Invalidate() {
        valid_ = false;
        blank_ = false;
    }

private:
    struct Cell {
        std::uint32_t fg = 0, bg = 0;
        std::uint8_t ch = 0, map = 0;
        std::int8_t cursor_start = -1, cursor_end = -1;  // -1: no cursor lines in the cell
        bool operator==(const Cell&) const = default;
    };
    // Where a graphics frame's lines come from in video memory.
    struct Geometry {
        int mode = -1;
        bool chained = false;
        std::uint32_t start = 0;
        int line_bytes = 0;
        bool operator==(const Geometry&) const = default;
    };
    void UpdateText(std::int64_t now_us, const PixelOrder& order, bool all);
    void UpdateGraphics(const PixelOrder& order, bool all);
    void AddLine(int y, int left, int right);

    Image image_;
    std::vector<Cell> cells_;
    SeenText seen_;
    std::uint32_t font_version_ = 0;  // of the fonts the text cells were drawn in
    // Graphics modes: the frame as DAC indices, the colours each line uses (a bit each), the
    // DAC it was drawn with and the damage mark it was drawn at.
    std::vector<std::uint8_t> indices_;
    std::vector<std::array<std::uint64_t, 4>> colours_used_;
    std::array<std::uint8_t, 768> dac_{};
    std::uint32_t mark_ = 0;
    Geometry geometry_;
    // The page shown before this one, as DAC indices, and the damage mark its lines were
    // current at: a program that flips between two pages gets each back without reading it.
    struct Page {
        bool valid = false;
        Geometry geometry;
        std::uint32_t mark = 0;
        std::vector<std::uint8_t> indices;
    } before_;
    PixelOrder order_;
    int mode_ = -1;
    int cell_height_ = 0, text_rows_ = 0;
    bool line_graphics_ = false;
    bool valid_ = false;
    bool blank_ = false;  // the image is the black of a screen turned off
    std::vector<RowBand> changed_;
};

// Scales `src` to width x height with nearest pixels into `dst` (rows `pitch` bytes apart);
// a source row that lands on several output rows is drawn once and copied.
void ScaleNearest(const Image& src, int width, int height, std::uint8_t* dst, int pitch);
// The same for output rows [y_from, y_to) and columns [x_from, x_to) only; `dst` is still the
// first output row.
void ScaleNearestRows(const Image& src, int width, int height, std::uint8_t* dst, int pitch,
                      int y_from, int y_to, int x_from = 0, int x_to = 1 << 30);
// The output rows that source rows `band` land on when `src_height` rows scale to `height`.
RowBand ScaledRows(RowBand band, int src_height, int height);
// The output rows and columns that band's source pixels land on, scaled from `src` to
// width x height.
RowBand ScaledBand(RowBand band, const Image& src, int width, int height);
// What a window does with FrameCache's bands: scales each into the width x height view at
// `dst` (rows `pitch` bytes apart) and sets `drawn` to the output rectangles it drew.
void ScaleBands(const Image& src, const std::vector<RowBand>& bands, int width, int height,
                std::uint8_t* dst, int pitch, std::vector<RowBand>& drawn);

// A cheap fingerprint of everything RenderFrame reads at now_us; equal fingerprints draw equal
// frames, so a window can skip unchanged ones.
std::uint64_t FrameSignature(std::int64_t now_us);

// The first frame after `frame` at which blink or the cursor shows the screen differently by
// itself: in text mode while a character blinks or the cursor is on. The largest frame number
// when nothing does (every graphics mode), so that a still screen can wait for a key unwoken.
std::int64_t NextBlinkChangeFrame(std::int64_t frame);

}  // namespace frontend

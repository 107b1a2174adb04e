// The machine's screen as terminal cells, kept from one frame to the next, so that a frame
// builds cells only for the rows that changed: text rows whose memory, colours, blink or cursor
// changed, and the cell rows that changed graphics lines land on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "frontend/font_letters.h"
#include "frontend/render.h"
#include "frontend/term_cells.h"
#include "pc/vga.h"

namespace frontend::term {

// Colours as the cells carry them: 0xRRGGBB.
inline constexpr PixelOrder rgb_order{16, 8, 0, 0};

// The rows of a grid that changed, a flag each.
using ChangedRows = std::vector<bool>;

// The text screen, 80 cells a row, as many rows as it has (25, more with short letters).
class TextScreen {
public:
    // Brings cells() to frame `frame` of the VGA's state, at most `max_shown` of its rows.
    // Returns the rows whose cells changed since the last call (every row after Invalidate()
    // or when the rows shown changed); none when nothing that shows changed.
    const ChangedRows& Update(std::int64_t frame, int max_shown = pc::vga::max_text_rows);
    const std::vector<Cell>& cells() const { return cells_; }
    void Invalidate() { valid_ = false; }

private:
    static constexpr int max_rows = pc::vga::max_text_rows;
    // Everything the cells are made of but the frame number; the text of the rows shown.
    struct Inputs {
        int rows = 0;
        std::array<std::uint8_t, max_rows * pc::vga::text_row_bytes> text;
        std::array<std::uint8_t, 768> dac;
        std::uint32_t font_version = 0;
        std::array<std::uint8_t, pc::vga::seq::count> seq;
        std::array<std::uint8_t, pc::vga::crtc::count> crtc;
        std::array<std::uint8_t, pc::vga::attr::count> attr;
        std::int64_t phase = 0;
    };
    // What the font draws for each character: nothing, a full block or a glyph of a code page.
    struct FontLook {
        std::array<char32_t, 256> ch;
        std::array<bool, 256> blank, full;
    };
    void TakeFont();
    // Takes `now` as the inputs and returns the rows that may show differently since the
    // last ones: those whose text, colours, blink or cursor changed (every row when `all` or
    // when the registers or the font did).
    std::array<bool, max_rows> TakeInputs(const Inputs& now, bool all);
    void BuildRow(int row);

    bool valid_ = false;
    Inputs inputs_{};
    FontLook font_look_{};
    std::optional<FontLetters> letters_;      // those font_look_ was taken with
    std::uint64_t cell_colours_version_ = 0;  // of the program's own colours the cells took
    // Each row's text colours (foreground and background, a bit each) and whether it blinks.
    std::array<std::uint16_t, max_rows> row_colours_{};
    std::array<bool, max_rows> row_blinks_{};
    std::vector<TextCellLook> looks_, fresh_;
    std::vector<Cell> cells_;
    ChangedRows changed_;
};

// A graphics frame as upper-half blocks, two pixels a cell.
class GraphicsScreen {
public:
    // Brings cells() to `image` scaled to width x height pixels (height even): only the cell
    // rows that the image's changed `bands` land on are built again, every row when the size
    // changed or after Invalidate(). Returns the rows that were built.
    const ChangedRows& Update(const Image& image, const std::vector<RowBand>& bands, int width,
                              int height);
    const std::vector<Cell>& cells() const { return cells_; }
    void Invalidate() { valid_ = false; }

private:
    bool valid_ = false;
    int width_ = 0, height_ = 0, source_width_ = 0, source_height_ = 0;
    std::vector<std::uint32_t> scaled_;
    std::vector<Cell> cells_;
    ChangedRows changed_;
};

}  // namespace frontend::term

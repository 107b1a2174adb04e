/*
 * Turns text memory and registers, or a scaled graphics picture, into grids of terminal cells, and
 * flags the rows it rebuilt. For text, Update gathers the inputs, TakeInputs narrows them to the
 * rows that may differ, and the fresh looks of those rows are compared with the kept ones before
 * BuildRow makes cells. For graphics, the changed image bands pick the cell rows, and two scaled
 * lines become one row. Both keep their last state between calls and start over once it is
 * invalid.
 */
#include "frontend/term_screen.h"

#include <algorithm>
#include <cstring>

#include "assets/fonts.h"
#include "frontend/cell_colours.h"
#include "frontend/font_letters.h"
#include "pc/code_pages.h"
#include "pc/vga_dac.h"

namespace frontend::term {
namespace {

constexpr int text_columns = pc::vga::text_columns;

bool SameLook(const TextCellLook& a, const TextCellLook& b) {
    return a.fg == b.fg && a.bg == b.bg && a.ch == b.ch && a.cursor_start == b.cursor_start &&
           a.cursor_end == b.cursor_end;
}

}  // namespace

// Also keeps the letter set it used, which Update compares with the current one to notice new
// letters.
void TextScreen::TakeFont() {
    const pc::vga::State& s = pc::vga::Display();
    letters_ = FontLettersSet();
    for (int c = 0; c < 256; ++c) {
        const std::uint8_t* g = &s.font[std::size_t(c) * pc::vga::glyph_rows];
        // A glyph byte is one row of eight pixels, so all zeros draws nothing and all 0xFF fills
        // the cell.
        bool empty = true, full = true;
        for (int y = 0; y < pc::vga::glyph_rows; ++y) {
            empty = empty && g[y] == 0;
            full = full && g[y] == 0xFF;
        }
        font_look_.blank[c] = empty;
        font_look_.full[c] = full;
        // The letters the program says its font has, else by the glyph: the ROM font's are
        // code page 866, the magazine's own 437.
        bool rom =
            std::memcmp(g, &assets::font_rom[c * pc::vga::glyph_rows], pc::vga::glyph_rows) == 0;
        char32_t ch = rom ? pc::code_page::cp866[c] : pc::code_page::cp437[c];
        if (letters_) ch = (*letters_)[std::size_t(c)];
        // Codes below 0x20 would act as terminal controls instead of printing, so they become
        // blanks.
        font_look_.ch[c] = ch < 0x20 ? blank : ch;
    }
}

// The result refers to changed_, which the next call overwrites.
const ChangedRows& TextScreen::Update(std::int64_t frame, int max_shown) {
    const pc::vga::State& s = pc::vga::Display();
    // A still screen costs one comparison of what the cells are made of.
    Inputs now;
    now.rows = std::clamp(std::min(pc::vga::TextRows(s), max_shown), 0, max_rows);
    const std::size_t text_bytes = std::size_t(now.rows) * pc::vga::text_row_bytes;
    // Only the rows shown are filled in. The rest of now.text is never set, so later compares and
    // copies must stop at the same length.
    std::memcpy(now.text.data(), s.text.data(), text_bytes);
    std::memcpy(now.dac.data(), pc::dac::Registers().data(), now.dac.size());
    now.font_version = s.font_version;
    now.seq = s.seq;
    now.crtc = s.crtc;
    now.attr = s.attr;
    // Whole division: the phase stays equal for text_phase_frames frames, so blinking costs
    // nothing between its steps.
    now.phase = frame / text_phase_frames;
    // New letters for the same glyphs are a new font too.
    const bool all = !valid_ || now.rows != inputs_.rows || FontLettersSet() != letters_ ||
                     CellColoursVersion() != cell_colours_version_;
    cell_colours_version_ = CellColoursVersion();
    changed_.assign(std::size_t(now.rows), all);
    if (!all && now.dac == inputs_.dac && now.font_version == inputs_.font_version &&
        now.seq == inputs_.seq && now.crtc == inputs_.crtc && now.attr == inputs_.attr &&
        now.phase == inputs_.phase &&
        std::memcmp(now.text.data(), inputs_.text.data(), text_bytes) == 0)
        return changed_;
    // Worked out before TakeInputs, which overwrites the inputs_ compared here.
    const bool new_font = all || now.font_version != inputs_.font_version;
    const std::array<bool, max_rows> maybe = TakeInputs(now, all);
    if (new_font) TakeFont();
    const std::size_t cells = std::size_t(now.rows) * text_columns;
    looks_.resize(cells);
    cells_.resize(cells);
    for (int r = 0; r < now.rows;) {
        if (!maybe[r]) {
            ++r;
            continue;
        }
        // Neighbouring rows go in one call: flagged rows 3, 4 and 7 are fetched as 3 to 5 and 7 to
        // 8, ends excluded.
        int end = r;
        while (end < now.rows && maybe[end]) ++end;
        TextCellsAt(frame, fresh_, rgb_order, r, end);
        for (; r < end; ++r) {
            const int first = r * text_columns, last = first + text_columns;
            // Looks hold neither the font's letters nor a program's own colours, so equal looks
            // cannot rule out a change when those are new.
            bool changed = all || new_font;
            for (int i = first; i < last && !changed; ++i)
                changed = !SameLook(fresh_[i], looks_[i]);
            if (!changed) continue;
            changed_[r] = true;
            std::copy(fresh_.begin() + first, fresh_.begin() + last, looks_.begin() + first);
            BuildRow(r);
        }
    }
    valid_ = true;
    return changed_;
}

// Compares with inputs_ first and replaces it last. A flagged row may still turn out the same, but
// a missed one would stay stale.
std::array<bool, TextScreen::max_rows> TextScreen::TakeInputs(const Inputs& now, bool all) {
    std::array<bool, max_rows> maybe{};
    // The registers move the cursor, turn blink on or off, pick the fonts and shape every cell.
    if (all || now.font_version != inputs_.font_version || now.seq != inputs_.seq ||
        now.crtc != inputs_.crtc || now.attr != inputs_.attr) {
        std::fill(maybe.begin(), maybe.begin() + now.rows, true);
    } else {
        std::uint16_t colours = 0;  // the text colours the DAC changed, a bit each
        for (int k = 0; k < 16; ++k) {
            const int at = text_colour_to_dac[k] * 3;
            if (std::memcmp(&now.dac[at], &inputs_.dac[at], 3) != 0) colours |= 1 << k;
        }
        const bool new_phase = now.phase != inputs_.phase;
        // The registers are unchanged on this path, so one row covers the cursor: location 165 at
        // 80 columns is row 2.
        const int cursor_row = pc::vga::CursorLocation(pc::vga::Display()) / text_columns;
        for (int r = 0; r < now.rows; ++r) {
            const std::size_t at = std::size_t(r) * pc::vga::text_row_bytes;
            // row_colours_ and row_blinks_ still describe the previous text here; a row whose text
            // differs is caught by the last test.
            maybe[r] = (row_colours_[r] & colours) ||
                       (new_phase && (row_blinks_[r] || r == cursor_row)) ||
                       std::memcmp(&now.text[at], &inputs_.text[at], pc::vga::text_row_bytes) != 0;
        }
    }
    // What the rows that may change use, from the text they will be built from.
    for (int r = 0; r < now.rows; ++r) {
        if (!maybe[r]) continue;
        std::uint16_t used = 0;
        bool blinks = false;
        for (int c = 0; c < text_columns; ++c) {
            const std::uint8_t attr = now.text[std::size_t(r * text_columns + c) * 2 + 1];
            // The background is attr >> 4 & 7 with blink on, all four bits with it off.
            used |= std::uint16_t(1 << (attr & 15) | 1 << (attr >> 4 & 7) | 1 << (attr >> 4));
            blinks = blinks || (attr & 0x80);
        }
        row_colours_[r] = used;
        row_blinks_[r] = blinks;
    }
    // Copied member by member, because the text past the rows shown was never set.
    const std::size_t text_bytes = std::size_t(now.rows) * pc::vga::text_row_bytes;
    inputs_.rows = now.rows;
    std::memcpy(inputs_.text.data(), now.text.data(), text_bytes);
    inputs_.dac = now.dac;
    inputs_.font_version = now.font_version;
    inputs_.seq = now.seq;
    inputs_.crtc = now.crtc;
    inputs_.attr = now.attr;
    inputs_.phase = now.phase;
    return maybe;
}

void TextScreen::BuildRow(int r) {
    const std::vector<CellColours>& exact = CellColoursSet();
    for (int i = r * text_columns; i < (r + 1) * text_columns; ++i) {
        TextCellLook l = looks_[i];
        // The program's colours may cover fewer cells than the screen, or none.
        if (std::size_t(i) < exact.size() && exact[std::size_t(i)].set) {
            l.fg = exact[std::size_t(i)].fg;  // a program's own colours win over the attribute's
            l.bg = exact[std::size_t(i)].bg;
        }
        // Equal colours hide any glyph, so such a cell is a blank. Blanks and full blocks carry
        // one colour twice, leaving no unseen colour to differ.
        Cell& c = cells_[i];
        if (font_look_.blank[l.ch] || l.fg == l.bg)
            c = {blank, l.bg, l.bg};
        else if (font_look_.full[l.ch])
            c = {full_block, l.fg, l.fg};
        else
            c = {font_look_.ch[l.ch], l.fg, l.bg};
        // A negative start means no cursor here. Its colour comes from l.fg, since a blank's own
        // foreground was replaced by the background.
        if (l.cursor_start >= 0) {
            // A cursor in the lower half of the cell underlines it; a taller one fills it.
            if (l.cursor_start >= pc::vga::glyph_rows / 2)
                c = {c.ch, l.fg, c.bg, true};
            else
                c = {full_block, l.fg, l.fg};
        }
    }
}

// The previous sizes are compared before they are overwritten; any difference flags every row, so
// nothing laid out for the old width survives.
const ChangedRows& GraphicsScreen::Update(const Image& image, const std::vector<RowBand>& bands,
                                          int width, int height) {
    const int cell_rows = height / 2;
    const bool all = !valid_ || width != width_ || height != height_ ||
                     image.width != source_width_ || image.height != source_height_;
    width_ = width;
    height_ = height;
    source_width_ = image.width;
    source_height_ = image.height;
    valid_ = true;
    changed_.assign(cell_rows, all);
    scaled_.resize(std::size_t(width) * height);
    cells_.resize(std::size_t(width) * cell_rows);
    if (!all && image.height > 0) {
        for (const RowBand& band : bands) {
            RowBand out = ScaledRows(band, image.height, height);
            for (int y = std::max(out.first, 0); y < std::min(out.last, height); ++y)
                changed_[y / 2] = true;
        }
    }
    auto* scaled = reinterpret_cast<std::uint8_t*>(scaled_.data());
    for (int r = 0; r < cell_rows;) {
        if (!changed_[r]) {
            ++r;
            continue;
        }
        int end = r;
        while (end < cell_rows && changed_[end]) ++end;
        ScaleNearestRows(image, width, height, scaled, width * 4, 2 * r, 2 * end);
        for (; r < end; ++r)
            for (int c = 0; c < width; ++c) {
                std::uint32_t top = scaled_[std::size_t(2 * r) * width + c];
                std::uint32_t bottom = scaled_[std::size_t(2 * r + 1) * width + c];
                // The upper half block paints the top pixel as foreground and leaves the bottom
                // one as background; equal pixels need only a blank.
                cells_[std::size_t(r) * width + c] =
                    top == bottom ? Cell{blank, top, top} : Cell{upper_half, top, bottom};
            }
    }
    return changed_;
}

}  // namespace frontend::term

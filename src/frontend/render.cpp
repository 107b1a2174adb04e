#include "frontend/render.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <type_traits>

#include "pc/vga.h"
#include "pc/vga_dac.h"

namespace frontend {
namespace {

using pc::vga::State;

constexpr int columns = pc::vga::text_columns;
constexpr int text_lines = pc::vga::text_scan_lines;
// Character blink runs at a 32-frame period, the cursor at 16.
constexpr int char_blink_frames = 4 * text_phase_frames,
              cursor_blink_frames = 2 * text_phase_frames;

std::uint32_t Pixel(const pc::dac::Rgb& c, const frontend::PixelOrder& order) {
    auto up = [](std::uint8_t v) { return std::uint32_t((v << 2) | (v >> 4)); };
    return up(c.r) << order.red_shift | up(c.g) << order.green_shift | up(c.b) << order.blue_shift |
           order.opaque;
}

std::array<std::uint32_t, 256> DacColours(const frontend::PixelOrder& order) {
    std::array<std::uint32_t, 256> out;
    const auto& regs = pc::dac::Registers();
    for (int i = 0; i < 256; ++i) out[i] = Pixel(regs[i], order);
    return out;
}

bool ScreenOff(const State& s) {
    return s.seq[pc::vga::seq::clocking_mode] & pc::vga::seq::screen_off;
}

// What one text cell shows in a frame: everything its pixels depend on.
struct TextCell {
    std::uint32_t fg, bg;
    std::uint8_t ch;
    std::uint8_t map;  // the font map its attribute's bit 3 picks
    std::int8_t cursor_start, cursor_end;
};

// What the text mode's registers make of every cell: 8 or 9 dots wide, the ninth column of
// line characters, the scan lines of a row, the rows on the screen and the two font maps.
struct TextLayout {
    int cell_width;
    bool line_graphics;
    int cell_height, rows;
    int map_b, map_a;
    bool operator==(const TextLayout&) const = default;
};

TextLayout LayoutOf(const State& s) {
    return {s.seq[pc::vga::seq::clocking_mode] & pc::vga::seq::eight_dots ? 8 : 9,
            bool(s.attr[pc::vga::attr::mode_control] & pc::vga::attr::line_graphics),
            pc::vga::CellHeight(s),
            pc::vga::TextRows(s),
            pc::vga::FontMapOf(s, false),
            pc::vga::FontMapOf(s, true)};
}

TextLook TextLookOf(const State& s, std::int64_t frame, const frontend::PixelOrder& order) {
    TextLook look;
    look.blink_enabled = s.attr[pc::vga::attr::mode_control] & pc::vga::attr::blink_enable;
    auto dac = DacColours(order);
    for (int i = 0; i < 16; ++i) look.colour[i] = dac[text_colour_to_dac[i]];
    look.blink_on = (frame / (char_blink_frames / 2)) % 2 == 0;
    bool cursor_phase = (frame / (cursor_blink_frames / 2)) % 2 == 0;
    int cursor_start = s.crtc[pc::vga::crtc::cursor_start];
    look.cursor_end = s.crtc[pc::vga::crtc::cursor_end] & 0x1F;
    bool cursor_on = cursor_phase && !(cursor_start & pc::vga::crtc::cursor_off);
    look.cursor_cell = pc::vga::CursorLocation(s);
    look.cursor_start = cursor_start & 0x1F;
    const TextLayout layout = LayoutOf(s);
    // Scan lines past the glyph's height never show.
    look.cursor_shows =
        cursor_on && look.cursor_start < layout.cell_height && look.cursor_start <= look.cursor_end;
    look.cursor_end = std::min(look.cursor_end, layout.cell_height - 1);
    look.maps = {std::uint8_t(layout.map_b), std::uint8_t(layout.map_a)};
    return look;
}

// The text colours whose pixels differ between two looks (all of them when more than colours
// differ).
std::uint32_t StaleColours(const TextLook& a, const TextLook& b) {
    if (a.blink_enabled != b.blink_enabled || a.blink_on != b.blink_on ||
        a.cursor_shows != b.cursor_shows || a.cursor_cell != b.cursor_cell ||
        a.cursor_start != b.cursor_start || a.cursor_end != b.cursor_end || a.maps != b.maps)
        return 0xFFFF;
    std::uint32_t stale = 0;
    for (int i = 0; i < 16; ++i)
        if (a.colour[i] != b.colour[i]) stale |= 1u << i;
    return stale;
}

// The cells of text rows [first_row, last_row) as frame `frame` shows them, one call per cell;
// with `seen`, only for cells that may look different from the last pass that had it.
template <typename F>
void ForEachTextCell(const State& s, std::int64_t frame, const frontend::PixelOrder& order, F f,
                     int first_row = 0, int last_row = pc::vga::max_text_rows,
                     SeenText* seen = nullptr) {
    const TextLook look = TextLookOf(s, frame, order);
    const TextLayout layout = LayoutOf(s);
    const int first = std::clamp(first_row, 0, layout.rows) * columns;
    const int last = std::clamp(last_row, 0, layout.rows) * columns;
    std::uint32_t stale = seen && seen->valid && seen->text.size() >= std::size_t(last) * 2
                              ? StaleColours(seen->look, look)
                              : 0xFFFF;
    const std::uint8_t* before = seen ? seen->text.data() : nullptr;
    const int bg_bits = look.blink_enabled ? 7 : 15;
    for (int cell = first; cell < last; ++cell) {
        std::uint8_t ch = s.text[cell * 2], attr = s.text[cell * 2 + 1];
        // Without blink, bit 7 brightens the background instead.
        int bg_index = (attr >> 4) & bg_bits;
        if (stale != 0xFFFF && before[cell * 2] == ch && before[cell * 2 + 1] == attr &&
            !((stale >> (attr & 15)) & 1) && !((stale >> bg_index) & 1))
            continue;
        std::uint32_t bg = look.colour[bg_index];
        // Bit 3 picks the font map as well; it brightens the text all the same.
        std::uint32_t fg = look.colour[attr & 15];
        if (look.blink_enabled && (attr & 0x80) && !look.blink_on) fg = bg;
        TextCell c{fg, bg, ch, look.maps[(attr >> 3) & 1], -1, -1};
        if (look.cursor_shows && cell == look.cursor_cell) {
            c.cursor_start = std::int8_t(look.cursor_start);
            c.cursor_end = std::int8_t(look.cursor_end);
        }
        f(cell, c);
    }
    if (seen) {
        seen->text.assign(s.text.begin(), s.text.begin() + last * 2);
        seen->look = look;
        seen->valid = first == 0;
    }
}

struct FrameSize {
    int width, height;
};

FrameSize SizeOf(const State& s) {
    switch (s.mode) {
        case pc::vga::Mode::text80x25:
            return {columns * LayoutOf(s).cell_width, text_lines};
        case pc::vga::Mode::graphics320x200:
            return {320, 200};
        case pc::vga::Mode::vesa640x480:
            break;
    }
    return {640, 480};
}

bool Chained(const State& s) {
    return s.seq[pc::vga::seq::memory_mode] & pc::vga::seq::chain4;
}

std::uint32_t StartAddress(const State& s) {
    return s.crtc[pc::vga::crtc::start_high] << 8 | s.crtc[pc::vga::crtc::start_low];
}

int LineBytes(const State& s) {
    return s.crtc[pc::vga::crtc::offset] * 2;
}

// Where the first pixel of line y sits in the planes' address space, and how many addresses
// the line spans.
struct PlaneSpan {
    std::uint32_t first, count;
};
PlaneSpan PlaneLine(const State& s, int y) {
    if (Chained(s)) return {std::uint32_t(y * 320), 320};
    return {(StartAddress(s) + std::uint32_t(y * LineBytes(s))) & 0xFFFF, 80};
}

// The colours a graphics line uses, one bit each; all of them until worked out.
constexpr std::array<std::uint64_t, 4> unknown_colours = {~0ull, ~0ull, ~0ull, ~0ull};

// Line y of a graphics frame as DAC indices, read as RenderGraphics and RenderVesa read it.
void GatherLine(const State& s, int y, std::uint8_t* out) {
    if (s.mode == pc::vga::Mode::vesa640x480) {
        std::memcpy(out, &s.vesa[std::size_t(y) * 640], 640);
        return;
    }
    PlaneSpan span = PlaneLine(s, y);
    const std::uint8_t *p0 = s.planes[0].data(), *p1 = s.planes[1].data(), *p2 = s.planes[2].data(),
                       *p3 = s.planes[3].data();
    if (Chained(s)) {
        // A chained line starts at a multiple of four: pixel 4i + p is plane p's byte at
        // first + 4i.
        for (std::uint32_t i = 0, a = span.first; i < 80; ++i, a += 4) {
            out[4 * i] = p0[a];
            out[4 * i + 1] = p1[a];
            out[4 * i + 2] = p2[a];
            out[4 * i + 3] = p3[a];
        }
    } else if (span.first + 80 <= pc::vga::plane_bytes) {
        // Pixel 4i + p is plane p's byte at first + i.
        for (std::uint32_t i = 0, a = span.first; i < 80; ++i, ++a) {
            out[4 * i] = p0[a];
            out[4 * i + 1] = p1[a];
            out[4 * i + 2] = p2[a];
            out[4 * i + 3] = p3[a];
        }
    } else {
        // A line that wraps at 64 KB.
        for (std::uint32_t x = 0; x < 320; ++x)
            out[x] = s.planes[x & 3][(span.first + (x >> 2)) & 0xFFFF];
    }
}

// Pixel columns [left, right) of a line.
struct Span {
    int left, right;
};

// The columns from the first to the last byte in which a and b differ; empty when they are
// equal. Eight bytes a step from either end.
Span Differing(const std::uint8_t* a, const std::uint8_t* b, int n) {
    auto word = [](const std::uint8_t* p) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    };
    int left = 0;
    while (left + 8 <= n && word(a + left) == word(b + left)) left += 8;
    while (left < n && a[left] == b[left]) ++left;
    if (left == n) return {0, 0};
    int right = n;
    while (right - 8 >= left && word(a + right - 8) == word(b + right - 8)) right -= 8;
    while (a[right - 1] == b[right - 1]) --right;
    return {left, right};
}

bool LineWritten(const State& s, int y, std::uint32_t mark) {
    if (s.mode == pc::vga::Mode::vesa640x480)
        return pc::vga::VesaWrittenSince(mark, std::uint32_t(y) * 640, 640);
    PlaneSpan span = PlaneLine(s, y);
    return pc::vga::PlanesWrittenSince(mark, span.first, span.count);
}

// Whether a cell's letter has no dot set on any of its lines.
bool Blank(const State& s, const TextLayout& layout, const TextCell& c) {
    const std::uint8_t* glyph = pc::vga::Glyph(s, c.map, c.ch);
    return std::all_of(glyph, glyph + layout.cell_height, [](std::uint8_t b) { return b == 0; });
}

// Four pixels at a time, in the vector registers every target has.
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));

// A glyph line's eight dots as pixel masks, all ones where the dot is set: a cell's line is
// drawn as bg ^ ((fg ^ bg) & mask), four pixels a step.
struct DotMasks {
    std::array<std::array<std::uint32_t, 8>, 256> of;
    DotMasks() {
        for (int bits = 0; bits < 256; ++bits)
            for (int x = 0; x < 8; ++x) of[bits][x] = (bits & (0x80 >> x)) ? ~0u : 0u;
    }
};
const DotMasks dot_masks;

void DrawDots(std::uint32_t* p, std::uint8_t bits, Pixels4 bg, Pixels4 dots) {
    Pixels4 m[2];
    std::memcpy(m, dot_masks.of[bits].data(), sizeof m);
    const Pixels4 line[2] = {bg ^ (dots & m[0]), bg ^ (dots & m[1])};
    std::memcpy(p, line, sizeof line);
}

void DrawCell(const State& s, const TextLayout& layout, int cell, const TextCell& c, Image& out) {
    int row = cell / columns, col = cell % columns;
    const Pixels4 bg = {c.bg, c.bg, c.bg, c.bg};
    const std::uint32_t fg_bg = c.fg ^ c.bg;
    const Pixels4 dots = {fg_bg, fg_bg, fg_bg, fg_bg};
    // Line characters 192-223 carry their eighth column into the ninth.
    bool wide = layout.line_graphics && c.ch >= 0xC0 && c.ch <= 0xDF;
    const std::uint8_t* glyph = pc::vga::Glyph(s, c.map, c.ch);
    const int cell_height = layout.cell_height;
    // The last row is cut off at the 400th line where the height does not divide 400.
    const int lines = std::min(cell_height, text_lines - row * cell_height);
    // Read once: the stores below could alias them for all the compiler knows.
    const bool ninth = layout.cell_width == 9;
    const std::ptrdiff_t stride = out.width;
    const std::uint32_t fg = c.fg, bg_pixel = c.bg;
    const int cursor_start = c.cursor_start, cursor_end = c.cursor_end;
    std::uint32_t* p =
        &out.pixels[std::size_t(row * cell_height * stride + col * layout.cell_width)];
    for (int y = 0; y < lines; ++y, p += stride) {
        std::uint8_t bits = glyph[y];
        // The cursor covers all nine columns of its scan lines, and only those.
        bool nine = wide;
        if (y >= cursor_start && y <= cursor_end) bits = 0xFF, nine = true;
        DrawDots(p, bits, bg, dots);
        if (ninth) p[8] = (nine && (bits & 1)) ? fg : bg_pixel;
    }
}

// Lines below the last row (1-line letters fill only what text memory holds) stay black.
void SizeText(const TextLayout& layout, const frontend::PixelOrder& order, Image& out) {
    out.width = columns * layout.cell_width;
    out.height = text_lines;
    out.pixels.resize(std::size_t(out.width) * out.height);
    const std::size_t drawn = std::size_t(std::min(layout.rows * layout.cell_height, text_lines));
    std::fill(out.pixels.begin() + std::ptrdiff_t(drawn * std::size_t(out.width)), out.pixels.end(),
              order.opaque);
}

void RenderText(const State& s, std::int64_t frame, const frontend::PixelOrder& order, Image& out) {
    TextLayout layout = LayoutOf(s);
    SizeText(layout, order, out);
    ForEachTextCell(s, frame, order,
                    [&](int cell, const TextCell& c) { DrawCell(s, layout, cell, c, out); });
}

void RenderGraphics(const State& s, const frontend::PixelOrder& order, Image& out) {
    out.width = 320;
    out.height = 200;
    out.pixels.resize(320 * 200);
    auto dac = DacColours(order);
    bool chained = s.seq[pc::vga::seq::memory_mode] & pc::vga::seq::chain4;
    std::uint32_t start = s.crtc[pc::vga::crtc::start_high] << 8 | s.crtc[pc::vga::crtc::start_low];
    int line_bytes = s.crtc[pc::vga::crtc::offset] * 2;
    for (int y = 0; y < 200; ++y) {
        std::uint32_t* p = &out.pixels[y * 320];
        if (chained) {
            for (int x = 0; x < 320; ++x) {
                std::uint32_t a = std::uint32_t(y * 320 + x);
                p[x] = dac[s.planes[a & 3][a & ~3u]];
            }
        } else {
            // Unchained byte mode: four neighbouring pixels share one address, one per plane.
            std::uint32_t base = start + std::uint32_t(y * line_bytes);
            for (int x = 0; x < 320; ++x) p[x] = dac[s.planes[x & 3][(base + (x >> 2)) & 0xFFFF]];
        }
    }
}

void RenderVesa(const State& s, const frontend::PixelOrder& order, Image& out) {
    out.width = 640;
    out.height = 480;
    out.pixels.resize(640 * 480);
    auto dac = DacColours(order);
    for (int i = 0; i < 640 * 480; ++i) out.pixels[i] = dac[s.vesa[i]];
}

std::uint64_t Fnv(const std::uint8_t* data, std::size_t n, std::uint64_t h) {
    // 8 bytes a step: fast enough to fingerprint the planes every frame; then the tail.
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, data + i, 8);
        h = (h ^ w) * 0x100000001B3ull;
    }
    for (; i < n; ++i) h = (h ^ data[i]) * 0x100000001B3ull;
    return h;
}

}  // namespace

void TextCellsAt(std::int64_t frame, std::vector<TextCellLook>& out, const PixelOrder& order,
                 int first_row, int last_row) {
    out.resize(std::size_t(pc::vga::TextRows(pc::vga::Display()) * columns));
    ForEachTextCell(
        pc::vga::Display(), frame, order,
        [&](int cell, const TextCell& c) {
            out[cell] = {c.fg, c.bg, c.ch, c.cursor_start, c.cursor_end};
        },
        first_row, last_row);
}

void RenderFrame(std::int64_t now_us, Image& out, const PixelOrder& order) {
    const State& s = pc::vga::Display();
    switch (s.mode) {
        case pc::vga::Mode::text80x25:
            RenderText(s, pc::vga::FrameAt(now_us), order, out);
            break;
        case pc::vga::Mode::graphics320x200:
            RenderGraphics(s, order, out);
            break;
        case pc::vga::Mode::vesa640x480:
            RenderVesa(s, order, out);
            break;
    }
    if (ScreenOff(s)) std::fill(out.pixels.begin(), out.pixels.end(), order.opaque);
}

const std::vector<RowBand>& FrameCache::Update(std::int64_t now_us, const PixelOrder& order) {
    const State& s = pc::vga::Display();
    changed_.clear();
    FrameSize size = SizeOf(s);
    bool same_look = order == order_ && mode_ == int(s.mode) && image_.width == size.width &&
                     image_.height == size.height;
    if (ScreenOff(s)) {
        // Black stays black: only the first frame of it is new.
        if (!blank_ || !same_look) {
            RenderFrame(now_us, image_, order);
            changed_.push_back({0, image_.height, 0, image_.width});
        }
        blank_ = true;
    } else {
        bool all = !valid_ || blank_ || !same_look;
        blank_ = false;
        if (s.mode == pc::vga::Mode::text80x25)
            UpdateText(now_us, order, all);
        else
            UpdateGraphics(order, all);
    }
    order_ = order;
    mode_ = int(s.mode);
    valid_ = !blank_;
    return changed_;
}

void FrameCache::UpdateText(std::int64_t now_us, const PixelOrder& order, bool all) {
    const State& s = pc::vga::Display();
    TextLayout layout = LayoutOf(s);
    all = all || layout.line_graphics != line_graphics_ || layout.cell_height != cell_height_ ||
          layout.rows != text_rows_ || s.font_version != font_version_;
    if (all) {
        SizeText(layout, order, image_);
        line_graphics_ = layout.line_graphics;
        cell_height_ = layout.cell_height;
        text_rows_ = layout.rows;
        cells_.assign(std::size_t(layout.rows * columns), Cell{});
        font_version_ = s.font_version;
    }
    // The changed columns of each row, first and last: a glint or a pulsing word presents the
    // cells it covers, not the whole width of its row.
    std::array<std::array<int, 2>, pc::vga::max_text_rows> changed{};
    for (auto& span : changed) span = {columns, -1};
    if (all) seen_.valid = false;
    ForEachTextCell(
        s, pc::vga::FrameAt(now_us), order,
        [&](int cell, const TextCell& c) {
            Cell key{c.fg, c.bg, c.ch, c.map, c.cursor_start, c.cursor_end};
            if (!all && key == cells_[cell]) return;
            Cell before = cells_[cell];
            cells_[cell] = key;
            // A blank letter shows no text colour: a palette step of it changes no pixel (the
            // menus' pulsing colours lie under many spaces).
            before.fg = key.fg;
            if (!all && key == before && key.cursor_start < 0 && Blank(s, layout, c)) return;
            DrawCell(s, layout, cell, c, image_);
            auto& span = changed[std::size_t(cell / columns)];
            span = {std::min(span[0], cell % columns), std::max(span[1], cell % columns)};
        },
        0, pc::vga::max_text_rows, &seen_);
    const int h = layout.cell_height, w = layout.cell_width;
    for (int row = 0; row < layout.rows; ++row) {
        const auto& span = changed[std::size_t(row)];
        if (span[1] < 0) continue;
        changed_.push_back({row * h, std::min((row + 1) * h, text_lines), span[0] * w,
                            std::min((span[1] + 1) * w, image_.width)});
    }
}

void FrameCache::UpdateGraphics(const PixelOrder& order, bool all) {
    const State& s = pc::vga::Display();
    const int width = SizeOf(s).width, height = SizeOf(s).height;
    if (all) {
        image_.width = width;
        image_.height = height;
        image_.pixels.assign(std::size_t(width) * height, 0);
        indices_.assign(std::size_t(width) * height, 0);
        colours_used_.assign(height, unknown_colours);
    }
    Geometry geometry{int(s.mode), Chained(s), StartAddress(s), LineBytes(s)};
    // A page flip or a new line length may show other memory on any line: look at all of them,
    // but present only those that now differ.
    bool moved = all || !(geometry == geometry_);
    std::uint32_t since = all ? 0 : mark_;
    mark_ = pc::vga::TakeDamageMark();
    // Back to the page shown before: its lines are known but for those written since. Any
    // other move keeps the page it leaves for the flip back.
    const bool flip_back = !all && moved && before_.valid && before_.geometry == geometry;
    const std::uint32_t written_since = flip_back ? before_.mark : since;
    if (moved && !all && !flip_back) before_.indices = indices_;
    if (moved) before_ = {!all, geometry_, since, std::move(before_.indices)};
    geometry_ = geometry;

    const auto& regs = pc::dac::Registers();
    static_assert(sizeof(regs) == 768);
    std::array<std::uint64_t, 4> dac_changed{};
    bool any_dac = false;
    if (!all && std::memcmp(regs.data(), dac_.data(), dac_.size()) != 0) {
        for (int i = 0; i < 256; ++i) {
            if (std::memcmp(&regs[i], &dac_[i * 3], 3) == 0) continue;
            dac_changed[i >> 6] |= 1ull << (i & 63);
            any_dac = true;
        }
    }
    std::memcpy(dac_.data(), regs.data(), dac_.size());
    auto dac = DacColours(order);

    std::array<std::uint8_t, 640> line;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* cached = &indices_[std::size_t(y) * width];
        bool changed = all;
        Span span{0, width};
        const std::uint8_t* fresh = nullptr;  // the line as the frame shows it, when it may differ
        std::uint8_t* known = flip_back ? &before_.indices[std::size_t(y) * width] : nullptr;
        if (known) {
            if (LineWritten(s, y, written_since)) GatherLine(s, y, known);
            fresh = known;
        } else if (moved || LineWritten(s, y, since)) {
            GatherLine(s, y, line.data());
            fresh = line.data();
        }
        if (fresh) {
            Span differs = all ? span : Differing(fresh, cached, width);
            if (differs.left < differs.right) {
                // After a flip back the page left keeps its line for the next flip.
                if (known)
                    std::swap_ranges(cached, cached + width, known);
                else
                    std::memcpy(cached, fresh, width);
                colours_used_[y] = unknown_colours;
                changed = true;
                span = differs;
            }
        }
        // After a palette step the pixels a write left alone may show a new colour too.
        if (changed && any_dac) span = {0, width};
        if (!changed && any_dac) {
            auto& used = colours_used_[y];
            // Worked out only when a palette step asks: a line drawn anew every frame never is.
            if (used == unknown_colours) {
                used = {};
                for (int x = 0; x < width; ++x) used[cached[x] >> 6] |= 1ull << (cached[x] & 63);
            }
            for (int i = 0; i < 4 && !changed; ++i) changed = used[i] & dac_changed[i];
        }
        if (!changed) continue;
        std::uint32_t* p = &image_.pixels[std::size_t(y) * width];
        for (int x = span.left; x < span.right; ++x) p[x] = dac[cached[x]];
        AddLine(y, span.left, span.right);
    }
}

void FrameCache::AddLine(int y, int left, int right) {
    if (!changed_.empty() && changed_.back().last == y) {
        RowBand& band = changed_.back();
        band.last = y + 1;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
    } else {
        changed_.push_back({y, y + 1, left, right});
    }
}

void ScaleNearest(const Image& src, int width, int height, std::uint8_t* dst, int pitch) {
    ScaleNearestRows(src, width, height, dst, pitch, 0, height);
}

namespace {

// Every `in_n` source pixels make `out_n` output pixels, each the nearest (720 into 960: three
// into four, the first doubled): a loop with no table that the compiler can unroll.
template <int in_n, int out_n>
void GroupRow(const std::uint32_t* in, int groups, std::uint32_t* out) {
    for (int g = 0; g < groups; ++g, in += in_n, out += out_n)
        for (int i = 0; i < out_n; ++i) out[i] = in[i * in_n / out_n];
}

// Output columns [x_from, x_to) of a row.
void ScaleRow(const std::uint32_t* in, int src_width, const std::vector<int>& column, int width,
              int x_from, int x_to, std::uint32_t* out) {
    // The window's usual widths are a small ratio of the picture's (320 or 720 into 960, 640
    // into 960): whole groups need no table, only the ends of a band that cut a group.
    auto grouped = [&](auto in_c, auto out_c) {
        constexpr int in_n = decltype(in_c)::value, out_n = decltype(out_c)::value;
        if (std::int64_t(width) * in_n != std::int64_t(src_width) * out_n) return false;
        int head = std::min(x_to, (x_from + out_n - 1) / out_n * out_n);
        for (int x = x_from; x < head; ++x) out[x] = in[column[x]];
        int groups = (x_to - head) / out_n;
        GroupRow<in_n, out_n>(in + head / out_n * in_n, groups, out + head);
        for (int x = head + groups * out_n; x < x_to; ++x) out[x] = in[column[x]];
        return true;
    };
    using std::integral_constant;
    if (grouped(integral_constant<int, 1>{}, integral_constant<int, 3>{}) ||
        grouped(integral_constant<int, 3>{}, integral_constant<int, 4>{}) ||
        grouped(integral_constant<int, 2>{}, integral_constant<int, 3>{}) ||
        grouped(integral_constant<int, 1>{}, integral_constant<int, 2>{}) ||
        grouped(integral_constant<int, 1>{}, integral_constant<int, 4>{}))
        return;
    for (int x = x_from; x < x_to; ++x) out[x] = in[column[x]];
}

}  // namespace

void ScaleNearestRows(const Image& src, int width, int height, std::uint8_t* dst, int pitch,
                      int y_from, int y_to, int x_from, int x_to) {
    if (src.width <= 0 || src.height <= 0 || width <= 0 || height <= 0) return;
    x_from = std::max(x_from, 0);
    x_to = std::min(x_to, width);
    if (x_from >= x_to) return;
    // The source column of each output column, kept while the sizes stay: a frame presents
    // many bands of rows.
    thread_local std::vector<int> column;
    thread_local int column_from = 0;
    if (column_from != src.width || int(column.size()) != width) {
        column.resize(width);
        for (int x = 0; x < width; ++x) column[x] = int(std::int64_t(x) * src.width / width);
        column_from = src.width;
    }
    int drawn = -1;
    for (int y = std::max(y_from, 0); y < std::min(y_to, height); ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(dst + std::ptrdiff_t(y) * pitch);
        int sy = int(std::int64_t(y) * src.height / height);
        if (sy == drawn) {
            std::memcpy(out + x_from, dst + std::ptrdiff_t(y - 1) * pitch + x_from * 4,
                        std::size_t(x_to - x_from) * 4);
            continue;
        }
        ScaleRow(&src.pixels[std::size_t(sy) * src.width], src.width, column, width, x_from, x_to,
                 out);
        drawn = sy;
    }
}

RowBand ScaledRows(RowBand band, int src_height, int height) {
    // Output row y shows source row floor(y * src_height / height).
    auto first_showing = [&](int sy) {
        return int((std::int64_t(sy) * height + src_height - 1) / src_height);
    };
    return {first_showing(band.first), first_showing(band.last)};
}

RowBand ScaledBand(RowBand band, const Image& src, int width, int height) {
    RowBand rows = ScaledRows(band, src.height, height);
    RowBand columns = ScaledRows({band.left, band.right}, src.width, width);
    return {rows.first, rows.last, columns.first, columns.last};
}

void ScaleBands(const Image& src, const std::vector<RowBand>& bands, int width, int height,
                std::uint8_t* dst, int pitch, std::vector<RowBand>& drawn) {
    drawn.clear();
    for (const RowBand& band : bands) {
        RowBand out = ScaledBand(band, src, width, height);
        if (out.last <= out.first || out.right <= out.left) continue;
        ScaleNearestRows(src, width, height, dst, pitch, out.first, out.last, out.left, out.right);
        drawn.push_back(out);
    }
}

std::uint64_t FrameSignature(std::int64_t now_us) {
    const State& s = pc::vga::Display();
    std::uint64_t h = 0xCBF29CE484222325ull ^ std::uint64_t(s.mode);
    h = Fnv(reinterpret_cast<const std::uint8_t*>(pc::dac::Registers().data()), 768, h);
    h = Fnv(s.seq.data(), s.seq.size(), h);
    h = Fnv(s.crtc.data(), s.crtc.size(), h);
    h = Fnv(s.attr.data(), s.attr.size(), h);
    switch (s.mode) {
        case pc::vga::Mode::text80x25: {
            std::int64_t frame = pc::vga::FrameAt(now_us);
            const int screen_bytes = pc::vga::TextRows(s) * pc::vga::text_row_bytes;
            h = Fnv(s.text.data(), std::size_t(screen_bytes), h);
            h = (h ^ s.font_version) * 0x100000001B3ull;
            // Blink and cursor phases change the picture too, but only when something on the
            // screen blinks: an idle screen is then not drawn again every eight frames.
            bool blinking = false;
            for (int i = 1; i < screen_bytes && !blinking; i += 2) blinking = s.text[i] & 0x80;
            if (blinking)
                h ^= std::uint64_t(frame / (char_blink_frames / 2) + 1) * 0x9E3779B97F4A7C15ull;
            if (!(s.crtc[pc::vga::crtc::cursor_start] & pc::vga::crtc::cursor_off) &&
                pc::vga::CursorLocation(s) < pc::vga::TextRows(s) * columns)
                h ^= std::uint64_t(frame / (cursor_blink_frames / 2) + 1) * 0xC2B2AE3D27D4EB4Full;
            break;
        }
        case pc::vga::Mode::graphics320x200:
            for (const auto& p : s.planes) h = Fnv(p.data(), p.size(), h);
            break;
        case pc::vga::Mode::vesa640x480:
            h = Fnv(s.vesa.data(), 640 * 480, h);
            break;
    }
    return h;
}

std::int64_t NextBlinkChangeFrame(std::int64_t frame) {
    const State& s = pc::vga::Display();
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    if (s.mode != pc::vga::Mode::text80x25) return next;
    auto phase_end = [&](int period) { return (frame / (period / 2) + 1) * (period / 2); };
    if (s.attr[pc::vga::attr::mode_control] & pc::vga::attr::blink_enable) {
        for (int i = 1; i < pc::vga::text_screen_bytes; i += 2) {
            if (s.text[i] & 0x80) {
                next = phase_end(char_blink_frames);
                break;
            }
        }
    }
    if (!(s.crtc[pc::vga::crtc::cursor_start] & pc::vga::crtc::cursor_off) &&
        pc::vga::CursorLocation(s) < pc::vga::text_cells)
        next = std::min(next, phase_end(cursor_blink_frames));
    return next;
}

}  // namespace frontend

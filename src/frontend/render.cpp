#include "frontend/render.h"

#include <array>
#include <cstring>

#include "pc/vga.h"
#include "pc/vga_dac.h"

namespace frontend {
namespace {

using pc::vga::State;

constexpr int cell_height = 16;
// The attribute controller's palette after a text mode set: colour 6 is DAC 20, 8-15 are
// 56-63.
constexpr std::array<int, 16> text_colour_to_dac = {0,  1,  2,  3,  4,  5,  20, 7,
                                                    56, 57, 58, 59, 60, 61, 62, 63};
// Character blink runs at a 32-frame period, the cursor at 16.
constexpr int char_blink_frames = 32, cursor_blink_frames = 16;

std::uint32_t Rgba(const pc::dac::Rgb& c) {
    auto up = [](std::uint8_t v) { return std::uint32_t((v << 2) | (v >> 4)); };
    return up(c.r) | up(c.g) << 8 | up(c.b) << 16 | 0xFF000000u;
}

std::array<std::uint32_t, 256> DacColours() {
    std::array<std::uint32_t, 256> out;
    const auto& regs = pc::dac::Registers();
    for (int i = 0; i < 256; ++i) out[i] = Rgba(regs[i]);
    return out;
}

bool ScreenOff(const State& s) {
    return s.seq[pc::vga::seq::clocking_mode] & pc::vga::seq::screen_off;
}

void RenderText(const State& s, std::int64_t frame, Image& out) {
    const int cell_width = s.seq[pc::vga::seq::clocking_mode] & pc::vga::seq::eight_dots ? 8 : 9;
    const bool line_graphics = s.attr[pc::vga::attr::mode_control] & pc::vga::attr::line_graphics;
    out.width = pc::vga::text_columns * cell_width;
    out.height = pc::vga::text_rows * cell_height;
    out.pixels.resize(out.width * out.height);
    const TextLook look = TextLookAt(frame);
    const auto& colour = look.colours;
    const bool blink_enabled = look.blink_enabled, blink_on = look.blink_on;
    const bool cursor_on = look.cursor_on;
    const int cursor_cell = look.cursor_cell, cursor_start = look.cursor_start,
              cursor_end = look.cursor_end;

    for (int row = 0; row < pc::vga::text_rows; ++row) {
        for (int col = 0; col < pc::vga::text_columns; ++col) {
            int cell = row * pc::vga::text_columns + col;
            std::uint8_t ch = s.text[cell * 2], attr = s.text[cell * 2 + 1];
            // Without blink, bit 7 brightens the background instead.
            std::uint32_t bg = colour[(attr >> 4) & (blink_enabled ? 7 : 15)];
            std::uint32_t fg = colour[attr & 15];
            if (blink_enabled && (attr & 0x80) && !blink_on) fg = bg;
            // Line characters 192-223 carry their eighth column into the ninth.
            bool wide = line_graphics && ch >= 0xC0 && ch <= 0xDF;
            const std::uint8_t* glyph = &s.font[ch * pc::vga::glyph_rows];
            for (int y = 0; y < cell_height; ++y) {
                std::uint8_t bits = glyph[y];
                // The cursor covers all nine columns of its scan lines, and only those.
                bool nine = wide;
                if (cursor_on && cell == cursor_cell && y >= cursor_start && y <= cursor_end)
                    bits = 0xFF, nine = true;
                std::uint32_t* p =
                    &out.pixels[(row * cell_height + y) * out.width + col * cell_width];
                for (int x = 0; x < 8; ++x) p[x] = (bits & (0x80 >> x)) ? fg : bg;
                if (cell_width == 9) p[8] = (nine && (bits & 1)) ? fg : bg;
            }
        }
    }
}

void RenderGraphics(const State& s, Image& out) {
    out.width = 320;
    out.height = 200;
    out.pixels.resize(320 * 200);
    auto dac = DacColours();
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

void RenderVesa(const State& s, Image& out) {
    out.width = 640;
    out.height = 480;
    out.pixels.resize(640 * 480);
    auto dac = DacColours();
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

TextLook TextLookAt(std::int64_t frame) {
    const State& s = pc::vga::Display();
    TextLook look;
    auto dac = DacColours();
    for (int i = 0; i < 16; ++i) look.colours[i] = dac[text_colour_to_dac[i]];
    look.blink_enabled = s.attr[pc::vga::attr::mode_control] & pc::vga::attr::blink_enable;
    look.blink_on = (frame / (char_blink_frames / 2)) % 2 == 0;
    bool cursor_phase = (frame / (cursor_blink_frames / 2)) % 2 == 0;
    int start = s.crtc[pc::vga::crtc::cursor_start];
    look.cursor_on = cursor_phase && !(start & pc::vga::crtc::cursor_off);
    look.cursor_cell = pc::vga::CursorLocation(s);
    look.cursor_start = start & 0x1F;
    look.cursor_end = s.crtc[pc::vga::crtc::cursor_end] & 0x1F;
    return look;
}

void RenderFrame(std::int64_t now_us, Image& out) {
    const State& s = pc::vga::Display();
    switch (s.mode) {
        case pc::vga::Mode::text80x25:
            RenderText(s, pc::vga::FrameAt(now_us), out);
            break;
        case pc::vga::Mode::graphics320x200:
            RenderGraphics(s, out);
            break;
        case pc::vga::Mode::vesa640x480:
            RenderVesa(s, out);
            break;
    }
    if (ScreenOff(s)) std::fill(out.pixels.begin(), out.pixels.end(), 0xFF000000u);
}

void ScaleNearest(const Image& src, int width, int height, std::uint8_t* dst, int pitch) {
    if (src.width <= 0 || src.height <= 0 || width <= 0 || height <= 0) return;
    std::vector<int> column(width);
    for (int x = 0; x < width; ++x) column[x] = int(std::int64_t(x) * src.width / width);
    int drawn = -1;
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(dst + std::ptrdiff_t(y) * pitch);
        int sy = int(std::int64_t(y) * src.height / height);
        if (sy == drawn) {
            std::memcpy(out, dst + std::ptrdiff_t(y - 1) * pitch, std::size_t(width) * 4);
            continue;
        }
        const std::uint32_t* in = &src.pixels[std::size_t(sy) * src.width];
        for (int x = 0; x < width; ++x) out[x] = in[column[x]];
        drawn = sy;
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
            h = Fnv(s.text.data(), pc::vga::text_screen_bytes, h);
            h = Fnv(s.font.data(), s.font.size(), h);
            // Blink and cursor phases change the picture too, but only when something on the
            // screen blinks: an idle screen is then not drawn again every eight frames.
            bool blinking = false;
            for (int i = 1; i < pc::vga::text_screen_bytes && !blinking; i += 2)
                blinking = s.text[i] & 0x80;
            if (blinking)
                h ^= std::uint64_t(frame / (char_blink_frames / 2) + 1) * 0x9E3779B97F4A7C15ull;
            if (!(s.crtc[pc::vga::crtc::cursor_start] & pc::vga::crtc::cursor_off) &&
                pc::vga::CursorLocation(s) < pc::vga::text_cells)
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

}  // namespace frontend

/*
 * Zooms a decoded picture up on two pages of unchained video memory. Each pass shows the page
 * drawn before, waits for the retrace to end, draws the current window on the other page and then
 * enlarges it. A window is drawn column by column, since neighbouring pixels lie in different
 * planes, with source columns and rows taken from two scaling tables. Window, tables and page
 * addresses live in one shared state, which PreparePicture must fill before the loop starts.
 */
#include "effects/intro.h"

#include <array>
#include <utility>

#include "assets/pictures.h"
#include "effects/pcx.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "screen/palette.h"

namespace effects {
namespace {

namespace port = pc::port;
namespace seq = pc::vga::seq;
namespace gc = pc::vga::gc;
namespace crtc = pc::vga::crtc;

constexpr std::uint8_t mode_320x200 = 19;
constexpr std::size_t picture_buffer_bytes = 65535;
constexpr std::uint32_t cleared_bytes = 65532;
constexpr int bytes_per_row = 80;  // each plane holds every fourth pixel
constexpr int picture_width = 320, picture_height = 200;
// A page takes 80 * 200 = 16,000 bytes in each plane, so the second one fits from 16384 on without
// overlap.
constexpr std::uint16_t first_page = 0, second_page = 16384;
constexpr std::uint8_t retrace_bit = pc::vga::status_vertical_retrace;
constexpr std::uint8_t release_bit = pc::keyboard::scan::break_bit;

// The part of the screen the zoom covers.
struct Window {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    bool operator==(const Window&) const = default;
};

struct State {
    pc::memory::Block picture;
    // One entry more than the picture has rows: BuildMapping can return 200, whose offset 64,000
    // still lies in the picture buffer.
    std::array<std::uint16_t, picture_height + 1> row_offsets{};
    std::array<std::uint16_t, picture_width - 1> columns{};  // the window is at most 319 wide
    std::array<std::uint16_t, picture_height + 1> rows{};
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::uint16_t drawing = first_page, shown = second_page;
    // The window each page holds, drawn from the picture (w 0: none). Only the zoom writes
    // the pages, so a page that holds this frame's window already needs no drawing: at full
    // size the zoom would copy the same 64,000 pixels over themselves every frame.
    std::array<Window, 2> on_page{};
    int frames = 0;
} state;

// Changes the named bits and keeps the rest. Clearing comes first: clear 8 and set 4 turn 0x0A
// into 0x06.
void SetRegisterBits(std::uint16_t index_port, std::uint8_t index, std::uint8_t clear,
                     std::uint8_t set) {
    std::uint8_t v = pc::InIndexed(index_port, index);
    pc::OutIndexed(index_port, index, std::uint8_t((v & ~clear) | set));
}

// Four planes of 64 KB, one pixel in four each, and two pages in them.
void EnterUnchainedMode() {
    screen::SetVideoMode(mode_320x200);
    SetRegisterBits(port::seq_index, seq::memory_mode, seq::chain4, seq::odd_even_off);
    SetRegisterBits(port::gc_index, gc::mode, gc::host_odd_even, 0);
    SetRegisterBits(port::gc_index, gc::misc, gc::chain_odd_even, 0);
    SetRegisterBits(port::crtc_index, crtc::underline, crtc::doubleword, 0);
    SetRegisterBits(port::crtc_index, crtc::mode_control, 0, crtc::byte_mode);
    // The display stays off until PreparePicture has loaded the palette and the pixels.
    SetRegisterBits(port::seq_index, seq::clocking_mode, 0, seq::screen_off);
    // With all planes selected, one write clears four pixels.
    pc::OutIndexed(port::seq_index, seq::map_mask, seq::all_planes);
    for (std::uint32_t i = 0; i < cleared_bytes; ++i) pc::vga::WriteA000(i, 0);
}

void PreparePicture() {
    state.x0 = 100;
    state.y0 = 99;
    state.w = 120;
    state.h = 2;
    state.drawing = first_page;
    state.shown = second_page;
    state.on_page = {};
    for (int y = 0; y <= picture_height; ++y)
        state.row_offsets[y] = std::uint16_t(y * picture_width);
    state.picture = pc::memory::GetMem(picture_buffer_bytes);
    std::array<std::uint8_t, pcx_palette_bytes> palette{};
    PcxPalette(assets::intro_pcx, assets::intro_pcx_size, palette.data());
    screen::SetPalette(palette.data());
    DecodePcxPixels(assets::intro_pcx, assets::intro_pcx_size, state.picture.get(),
                    picture_buffer_bytes);
    SetRegisterBits(port::seq_index, seq::clocking_mode, seq::screen_off, 0);
}

void Flip() {
    // The page drawn last becomes the shown one; on the first pass that is the blank page at 0.
    std::swap(state.drawing, state.shown);
    pc::OutIndexed(port::crtc_index, crtc::start_high, std::uint8_t(state.shown >> 8));
    pc::OutIndexed(port::crtc_index, crtc::start_low, std::uint8_t(state.shown & 0xFF));
}

void WaitRetraceEnd() {
    // The CRTC takes up a new start address at the retrace, so drawing sooner could hit the page
    // still on display.
    while (!(pc::In(port::input_status) & retrace_bit)) {
    }
    while (pc::In(port::input_status) & retrace_bit) {
    }
}

void DrawWindow() {
    Window& held = state.on_page[state.drawing == first_page ? 0 : 1];
    const Window now{state.x0, state.y0, state.w, state.h};
    if (held == now) return;
    held = now;
    BuildMapping(state.columns.data(), 0, picture_width - 1, state.w);
    BuildMapping(state.rows.data(), 0, picture_height - 1, state.h);
    for (int j = 0; j <= state.h; ++j) state.rows[j] = state.row_offsets[state.rows[j]];
    const std::uint8_t* picture = state.picture.get();
    std::array<std::uint8_t, picture_height + 1> pixels;
    for (int k = 0; k <= state.w; ++k) {
        int x = state.x0 + k;
        // Plane x mod 4, byte x div 4: x = 101 selects mask 2 and byte 25 of the row.
        pc::OutIndexed(port::seq_index, seq::map_mask, std::uint8_t(1 << (x & 3)));
        std::uint32_t at = state.drawing + std::uint32_t(state.y0 * bytes_per_row + (x >> 2));
        std::uint16_t column = state.columns[k];
        for (int j = 0; j < state.h; ++j) pixels[j] = picture[state.rows[j] + column];
        pc::vga::WriteA000Strided(at, bytes_per_row, pixels.data(), std::uint32_t(state.h));
    }
}

void Grow() {
    // y0 reaches 0 first, after 99 steps, and the zoom stops at x0 = 1, w = 318, h = 200.
    if (state.x0 > 0 && state.y0 > 0) {
        --state.x0;
        --state.y0;
        state.w += 2;
        state.h += 2;
    }
}

}  // namespace

void BuildMapping(std::uint16_t* table, int a, int b, int n) {
    const std::uint32_t span = std::uint32_t(b - a + 1);
    if (n == 0) return;
    std::uint32_t step;  // 16.16
    if (n == 1)
        step = std::uint32_t(b - a) << 16;
    else if (n == 2)
        step = span * 0x7FFF;
    else
        step = (65536u / std::uint32_t(n)) * span;
    // When an n above 2 divides 65536, entry n is b + 1: 0..319 over n = 128 has a step of 2.5,
    // and entry 128 is 320. The smaller factor for n = 2 stays below that: 0..199 gives 0, 99 and
    // 199.
    std::uint32_t position = 0;
    for (int k = 0; k <= n; ++k, position += step) table[k] = std::uint16_t(a + (position >> 16));
}

void RunIntro() {
    state.frames = 0;
    EnterUnchainedMode();
    PreparePicture();
    for (;;) {
        Flip();
        WaitRetraceEnd();
        DrawWindow();
        ++state.frames;
        Grow();
        // Codes below 128 mean a key press; a release code has the top bit set and lets the zoom
        // go on.
        if (pc::ReadKeyboardPort() < release_bit) break;
    }
    state.picture.reset();
    screen::FadeOut();
}

int IntroFramesDrawn() {
    return state.frames;
}

void ResetIntro() {
    state = State{};
}

}  // namespace effects

#include "effects/intro.h"

#include <array>
#include <utility>

#include "assets/pictures.h"
#include "effects/pcx.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "screen/palette.h"

namespace effects {
namespace {

namespace seq = pc::vga::seq;
namespace crtc = pc::vga::crtc;

constexpr std::uint8_t mode_320x200 = 19;
constexpr std::size_t picture_buffer_bytes = 65535;
constexpr std::uint32_t cleared_bytes = 65532;
constexpr int bytes_per_row = 80;  // each plane holds every fourth pixel
constexpr int picture_width = 320, picture_height = 200;
constexpr std::uint16_t first_page = 0, second_page = 16384;
constexpr std::uint8_t all_planes = 15;
constexpr std::uint8_t retrace_bit = 8;
constexpr std::uint8_t release_bit = 0x80;

// Graphics controller registers (0x3CE/0x3CF).
constexpr std::uint8_t gc_mode = 5, gc_misc = 6;

struct State {
    pc::memory::Block picture;
    std::array<std::uint16_t, picture_height + 1> row_offsets{};
    std::array<std::uint16_t, picture_width - 1> columns{};  // the window is at most 319 wide
    std::array<std::uint16_t, picture_height + 1> rows{};
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::uint16_t drawing = first_page, shown = second_page;
    int frames = 0;
} state;

void SetRegisterBits(std::uint16_t index_port, std::uint8_t index, std::uint8_t clear,
                     std::uint8_t set) {
    pc::Out(index_port, index);
    std::uint8_t v = pc::In(std::uint16_t(index_port + 1));
    pc::Out(std::uint16_t(index_port + 1), std::uint8_t((v & ~clear) | set));
}

// Four planes of 64 KB, one pixel in four each, and two pages in them.
void EnterUnchainedMode() {
    screen::SetVideoMode(mode_320x200);
    SetRegisterBits(0x3C4, seq::memory_mode, seq::chain4, 0x04);  // chain 4 off, odd/even off
    SetRegisterBits(0x3CE, gc_mode, 0x10, 0);
    SetRegisterBits(0x3CE, gc_misc, 0x02, 0);
    SetRegisterBits(0x3D4, crtc::underline, 0x40, 0);     // doubleword addressing off
    SetRegisterBits(0x3D4, crtc::mode_control, 0, 0x40);  // byte mode
    SetRegisterBits(0x3C4, seq::clocking_mode, 0, seq::screen_off);
    pc::Out(0x3C4, seq::map_mask);
    pc::Out(0x3C5, all_planes);
    for (std::uint32_t i = 0; i < cleared_bytes; ++i) pc::vga::WriteA000(i, 0);
}

void PreparePicture() {
    state.x0 = 100;
    state.y0 = 99;
    state.w = 120;
    state.h = 2;
    state.drawing = first_page;
    state.shown = second_page;
    for (int y = 0; y <= picture_height; ++y)
        state.row_offsets[y] = std::uint16_t(y * picture_width);
    state.picture = pc::memory::GetMem(picture_buffer_bytes);
    std::array<std::uint8_t, pcx_palette_bytes> palette{};
    PcxPalette(assets::intro_pcx, assets::intro_pcx_size, palette.data());
    screen::SetPalette(palette.data());
    DecodePcxPixels(assets::intro_pcx, assets::intro_pcx_size, state.picture.get(),
                    picture_buffer_bytes);
    SetRegisterBits(0x3C4, seq::clocking_mode, seq::screen_off, 0);
}

void Flip() {
    std::swap(state.drawing, state.shown);
    pc::Out(0x3D4, crtc::start_high);
    pc::Out(0x3D5, std::uint8_t(state.shown >> 8));
    pc::Out(0x3D4, crtc::start_low);
    pc::Out(0x3D5, std::uint8_t(state.shown & 0xFF));
}

void WaitRetraceEnd() {
    while (!(pc::In(0x3DA) & retrace_bit)) {
    }
    while (pc::In(0x3DA) & retrace_bit) {
    }
}

void DrawWindow() {
    BuildMapping(state.columns.data(), 0, picture_width - 1, state.w);
    BuildMapping(state.rows.data(), 0, picture_height - 1, state.h);
    for (int j = 0; j <= state.h; ++j) state.rows[j] = state.row_offsets[state.rows[j]];
    const std::uint8_t* picture = state.picture.get();
    for (int k = 0; k <= state.w; ++k) {
        int x = state.x0 + k;
        pc::Out(0x3C4, seq::map_mask);
        pc::Out(0x3C5, std::uint8_t(1 << (x & 3)));
        std::uint32_t at = state.drawing + std::uint32_t(state.y0 * bytes_per_row + (x >> 2));
        std::uint16_t column = state.columns[k];
        for (int j = 0; j < state.h; ++j, at += bytes_per_row)
            pc::vga::WriteA000(at, picture[state.rows[j] + column]);
    }
}

void Grow() {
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
        if (pc::In(0x60) < release_bit) break;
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

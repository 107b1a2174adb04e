/*
 * Answers the VESA calls for a single mode by passing the work to the VGA card and the DAC.
 * GetModeInfo() hands out a far pointer and the granularity; the caller brings the pointer back to
 * CallWindowFunction() with a position counted in that granularity. The granularity is the only
 * state kept here, so changing it between the two calls shifts the window.
 */
#include "pc/vesa.h"

#include "pc/host.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"

namespace pc::vesa {
namespace {

// Where the BIOS keeps its window function: a far pointer into the video ROM.
constexpr std::uint32_t window_function_pointer = 0xC0004F05;

struct State {
    int granularity_kb = 64;
} state;

void Put16(ModeInfo& b, int at, std::uint16_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

}  // namespace

std::uint16_t SetMode(std::uint16_t mode) {
    // Bit 15 is ignored, so 0x8101 passes as 0x101; bit 14 is not, so 0x4101 fails.
    if ((mode & 0x7FFF) != mode_640x480x256) return failure;
    OpenDisplay();
    vga::SetMode(vga::Mode::vesa640x480, mode_640x480x256);
    dac::LoadModeDefault(mode_640x480x256);
    return success;
}

std::uint16_t GetModeInfo(std::uint16_t mode, ModeInfo& out) {
    if ((mode & 0x7FFF) != mode_640x480x256) return failure;
    out.fill(0);
    // Supported, colour, graphics; window A readable and writable.
    Put16(out, info::attributes, 0x001B);
    out[info::window_a_attributes] = 0x07;
    Put16(out, info::granularity_kb, std::uint16_t(state.granularity_kb));
    Put16(out, info::window_size_kb, 64);
    Put16(out, info::window_a_segment, 0xA000);
    // Low byte first: 05 4F 00 C0, offset before segment.
    for (int i = 0; i < 4; ++i)
        out[info::window_function + i] = std::uint8_t(window_function_pointer >> (8 * i));
    Put16(out, info::bytes_per_line, 640);
    Put16(out, info::x_resolution, 640);
    Put16(out, info::y_resolution, 480);
    out[25] = 8;  // bits per pixel
    return success;
}

void CallWindowFunction(std::uint32_t far_pointer, std::uint8_t bh, std::uint8_t bl,
                        std::uint16_t dx) {
    if (far_pointer != window_function_pointer || bh != 0 || bl != 0) return;
    // Position 1 at 64 KB and position 16 at 4 KB both give byte 65536.
    vga::SetVesaWindow(std::uint32_t(dx) * std::uint32_t(state.granularity_kb) * 1024);
}

void SetGranularityKb(int kb) {
    state.granularity_kb = kb;
}

void Reset() {
    state = State{};
}

}  // namespace pc::vesa

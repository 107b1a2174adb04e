#include "pc/vga_dac.h"

#include "pc/host.h"
#include "pc/ports.h"

namespace pc::dac {
namespace {

struct State {
    Palette regs{};
    std::uint8_t write_index = 0, read_index = 0;
    int write_component = 0, read_component = 0;
    Rgb pending{};
} state;

std::uint8_t& Component(Rgb& c, int i) {
    return i == 0 ? c.r : i == 1 ? c.g : c.b;
}

// The EGA-compatible 64 colours: bits 0-2 add 2/3 of blue, green, red, bits 3-5 add 1/3.
Rgb EgaColour(int i) {
    auto level = [&](int hi, int lo) {
        return std::uint8_t(((i >> hi) & 1) * 42 + ((i >> lo) & 1) * 21);
    };
    return {level(2, 5), level(1, 4), level(0, 3)};
}

// The VGA BIOS default for 256-colour modes: 16 CGA colours, 16 greys, then nine rings of 24
// hues (three intensities, each in three saturations), then 8 blacks.
Palette Default256() {
    Palette p{};
    static constexpr int cga[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int i = 0; i < 16; ++i) p[i] = EgaColour(cga[i]);
    static constexpr std::uint8_t greys[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                               28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) p[16 + i] = {greys[i], greys[i], greys[i]};
    static constexpr std::uint8_t levels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    int at = 32;
    for (const auto& v : levels) {
        // Round the colour circle: blue, magenta, red, yellow, green, cyan, back to blue.
        for (int k = 0; k < 4; ++k) p[at++] = {v[k], v[0], v[4]};
        for (int k = 4; k > 0; --k) p[at++] = {v[4], v[0], v[k]};
        for (int k = 0; k < 4; ++k) p[at++] = {v[4], v[k], v[0]};
        for (int k = 4; k > 0; --k) p[at++] = {v[k], v[4], v[0]};
        for (int k = 0; k < 4; ++k) p[at++] = {v[0], v[4], v[k]};
        for (int k = 4; k > 0; --k) p[at++] = {v[0], v[k], v[4]};
    }
    return p;
}

}  // namespace

void WritePort(std::uint16_t port, std::uint8_t value) {
    OpenDisplay();
    switch (port) {
        case port::dac_read_index:
            state.read_index = value;
            state.read_component = 0;
            break;
        case port::dac_write_index:
            state.write_index = value;
            state.write_component = 0;
            break;
        case port::dac_data:
            Component(state.pending, state.write_component) = value & 63;
            if (++state.write_component == 3) {
                state.regs[state.write_index++] = state.pending;
                state.write_component = 0;
            }
            break;
    }
}

std::uint8_t ReadPort(std::uint16_t port) {
    if (port != port::dac_data) return 0;
    OpenDisplay();
    std::uint8_t v = Component(state.regs[state.read_index], state.read_component);
    if (++state.read_component == 3) {
        state.read_component = 0;
        ++state.read_index;
    }
    return v;
}

const Palette& Registers() {
    return state.regs;
}

void LoadModeDefault(int mode) {
    if (mode == 3) {
        // Text modes load the 64 EGA colours; the registers above keep nothing useful.
        state.regs = {};
        for (int i = 0; i < 64; ++i) state.regs[i] = EgaColour(i);
    } else {
        state.regs = Default256();
    }
}

void Reset() {
    state = State{};
    LoadModeDefault(3);
}

}  // namespace pc::dac

/*
 * Works on the VGA palette one DAC register at a time and paces its fades by the vertical retrace.
 * The fades read the current colours back from the hardware, while FadeIn and RestorePalette take
 * their goal from the table that SavePalette fills. That table starts as all zeros, so SavePalette
 * has to run before either of them can bring colours back. The pulse steps touch no hardware: they
 * only advance a level that the caller keeps and writes out.
 */
#include "screen/palette.h"

#include <algorithm>

#include "pc/bios_video.h"
#include "pc/ports.h"
#include "pc/timer.h"
#include "pc/vga.h"

namespace screen {
namespace {

constexpr std::uint8_t retrace_mask = 8;
// Components run from 0 to 63, so 63 steps cover the longest way and 64 always suffice.
constexpr int fade_steps = 64;
constexpr int fade_in_delay_ms = 5;

struct State {
    PaletteTable saved{};
    PaletteTable private_copy{};  // SetPalette works from its own copy of the table
} state;

}  // namespace

void SetVideoMode(std::uint8_t mode) {
    pc::bios::SetVideoMode(mode);
}

void WaitRetrace(std::uint8_t mask) {
    // Waiting for the retrace to end first keeps two quick calls from both returning within the
    // same one; this is what holds a loop to one step per frame.
    pc::vga::WaitInputStatus(mask, false);
    pc::vga::WaitInputStatus(mask, true);
}

void SetDacRegister(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // The index is written once; the DAC then takes red, green and blue in that order through the
    // same data port.
    pc::Out(pc::port::dac_write_index, index);
    pc::Out(pc::port::dac_data, red);
    pc::Out(pc::port::dac_data, green);
    pc::Out(pc::port::dac_data, blue);
}

void GetDacRegister(std::uint8_t index, std::uint8_t& red, std::uint8_t& green,
                    std::uint8_t& blue) {
    pc::Out(pc::port::dac_read_index, index);
    red = pc::In(pc::port::dac_data);
    green = pc::In(pc::port::dac_data);
    blue = pc::In(pc::port::dac_data);
}

void FadeOut() {
    for (int step = 0; step < fade_steps; ++step) {
        WaitRetrace(retrace_mask);
        for (int i = 1; i < 256; ++i) {
            std::uint8_t r, g, b;
            GetDacRegister(std::uint8_t(i), r, g, b);
            // Reads the hardware back each step, so the fade also works on a palette that
            // someone else set.
            SetDacRegister(std::uint8_t(i), r ? r - 1 : 0, g ? g - 1 : 0, b ? b - 1 : 0);
        }
    }
}

void FadeIn() {
    for (int step = 0; step < fade_steps; ++step) {
        WaitRetrace(retrace_mask);
        pc::timer::DelayMs(fade_in_delay_ms);
        for (int i = 0; i < 256; ++i) {
            std::uint8_t c[3];
            GetDacRegister(std::uint8_t(i), c[0], c[1], c[2]);
            // Components only rise here, so one that starts above its saved value stays there.
            // From black, a saved 40 is reached after 40 steps and then holds.
            for (int k = 0; k < 3; ++k)
                if (c[k] < state.saved[i * 3 + k]) ++c[k];
            SetDacRegister(std::uint8_t(i), c[0], c[1], c[2]);
        }
    }
}

void SavePalette() {
    for (int i = 0; i < 256; ++i)
        GetDacRegister(std::uint8_t(i), state.saved[i * 3], state.saved[i * 3 + 1],
                       state.saved[i * 3 + 2]);
}

void BlackPalette() {
    WaitRetrace(retrace_mask);
    for (int i = 0; i < 256; ++i) SetDacRegister(std::uint8_t(i), 0, 0, 0);
}

void RestorePalette() {
    for (int i = 0; i < 256; ++i)
        SetDacRegister(std::uint8_t(i), state.saved[i * 3], state.saved[i * 3 + 1],
                       state.saved[i * 3 + 2]);
}

void SetPalette(const std::uint8_t* table) {
    // The table must hold 768 bytes, as no length is passed.
    std::copy(table, table + 768, state.private_copy.begin());
    for (int i = 0; i < 256; ++i)
        SetDacRegister(std::uint8_t(i), state.private_copy[i * 3], state.private_copy[i * 3 + 1],
                       state.private_copy[i * 3 + 2]);
}

const PaletteTable& SavedPalette() {
    return state.saved;
}

void PulseDownStep(int& level, bool& rising, int bottom, int top) {
    // Both tests run in each call, so at the bottom the level turns and rises at once (41, 40,
    // 41), while at the top one call only clears the flag and the level shows twice (59, 60, 60,
    // 59).
    if (level > bottom && !rising)
        --level;
    else
        rising = true;
    if (level < top && rising)
        ++level;
    else
        rising = false;
}

void PulseUpStep(int& level, bool& falling, int bottom, int top) {
    // The mirror image: it turns at once at the top and rests for one extra call at the bottom.
    if (level < top && !falling)
        ++level;
    else
        falling = true;
    if (level > bottom && falling)
        --level;
    else
        falling = false;
}

void ResetPaletteState() {
    // This also zeroes the saved table, so RestorePalette sets black until the next SavePalette.
    state = State{};
}

}  // namespace screen

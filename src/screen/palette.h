// Video mode, retrace waiting, single DAC registers and whole-palette operations.
#pragma once

#include <array>
#include <cstdint>

namespace screen {

using PaletteTable = std::array<std::uint8_t, 768>;  // 256 x (red, green, blue), 0..63

void SetVideoMode(std::uint8_t mode);
// Waits until (status & mask) is zero, then until it is non-zero: with mask 8 this returns
// at the start of the next vertical retrace.
void WaitRetrace(std::uint8_t mask);
void SetDacRegister(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void GetDacRegister(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);

// 64 retrace-paced steps that lower every non-zero component of registers 1..255 by one;
// register 0 is left alone.
void FadeOut();
// 64 steps (retrace, 5 ms) that raise every component below the saved palette by one.
void FadeIn();
void SavePalette();
void BlackPalette();
void RestorePalette();
void SetPalette(const std::uint8_t* table);

// One step of a pulsing level, the way every flashing highlight breathes: it moves one way
// until it reaches its bound, then turns and moves back until the other bound. PulseDownStep
// starts downwards (rising false), PulseUpStep upwards (falling false).
void PulseDownStep(int& level, bool& rising, int bottom, int top);
void PulseUpStep(int& level, bool& falling, int bottom, int top);

// The saved palette, as the last SavePalette left it.
const PaletteTable& SavedPalette();

void ResetPaletteState();

}  // namespace screen

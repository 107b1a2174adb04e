// The VGA DAC: 256 colour registers of three 6-bit components, reached through ports 0x3C7
// (read index), 0x3C8 (write index) and 0x3C9 (data, three components per register, the
// index stepping on after each third one).
#pragma once

#include <array>
#include <cstdint>

namespace pc::dac {

struct Rgb {
    std::uint8_t r, g, b;  // 0..63
    bool operator==(const Rgb&) const = default;
};
using Palette = std::array<Rgb, 256>;

void WritePort(std::uint16_t port, std::uint8_t value);
std::uint8_t ReadPort(std::uint16_t port);

// The registers as the display sees them.
const Palette& Registers();
// Loads the BIOS default palette of a mode: 3 (the 64 EGA colours) or 19 and the VESA modes
// (the 256-colour default).
void LoadModeDefault(int mode);

void Reset();

}  // namespace pc::dac

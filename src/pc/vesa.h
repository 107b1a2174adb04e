// VESA BIOS extensions for mode 0x101 (640x480, 256 colours): set mode (4F02h), mode
// information (4F01h) and the window function that moves the 64 KB window at A000 over the
// frame buffer.
#pragma once

#include <array>
#include <cstdint>

namespace pc::vesa {

inline constexpr std::uint16_t success = 0x004F, failure = 0x014F;
inline constexpr std::uint16_t mode_640x480x256 = 0x101;

// Fields of the 256-byte mode information block, by offset.
namespace info {
inline constexpr int attributes = 0, window_a_attributes = 2, granularity_kb = 4,
                     window_size_kb = 6, window_a_segment = 8, window_function = 12,
                     bytes_per_line = 16, x_resolution = 18, y_resolution = 20;
}
using ModeInfo = std::array<std::uint8_t, 256>;

std::uint16_t SetMode(std::uint16_t mode);
std::uint16_t GetModeInfo(std::uint16_t mode, ModeInfo& out);
// Calls the window function found at offset 12 of the mode information, as a far call with
// BH = 0 (set), BL = window, DX = position in granularity units.
void CallWindowFunction(std::uint32_t far_pointer, std::uint8_t bh, std::uint8_t bl,
                        std::uint16_t dx);

// The card's window granularity: 64 KB, or 4 KB for tests of the bank arithmetic.
void SetGranularityKb(int kb);

void Reset();

}  // namespace pc::vesa

// The 16 colours of the VGA text mode as the BIOS sets them, in 6-bit DAC components.
#pragma once

#include <cstdint>

namespace tools {

inline constexpr std::uint8_t vga_text_palette[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

}  // namespace tools

// The four 8x16 text fonts the machine and the magazine carry, 4096 bytes each.
#pragma once

#include <cstdint>

namespace assets {
extern const std::uint8_t font_rom[];
extern const std::uint8_t font_burning[];
extern const std::uint8_t font_medieval[];
extern const std::uint8_t font_broadway[];
}  // namespace assets

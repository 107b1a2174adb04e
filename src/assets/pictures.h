// Pictures the program carries inside itself (generated at build time by tools/pictures).
#pragma once

#include <cstddef>
#include <cstdint>

namespace assets {

// The intro picture: a 320x200, 256-colour PCX file (header, RLE rows, marker 12, palette).
extern const std::uint8_t intro_pcx[];
extern const std::size_t intro_pcx_size;

}  // namespace assets

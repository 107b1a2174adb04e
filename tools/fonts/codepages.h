// The Unicode meaning of each byte of the machine's ROM font (code page 437 alone is
// tools::cp437, in common/cp437.h).
#pragma once

#include <array>

namespace fonts {

// The machine's own ROM table: code page 437 below 128, code page 866 (Cyrillic) above.
extern const std::array<char32_t, 256> cp437_866;

}  // namespace fonts

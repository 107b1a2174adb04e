// The Unicode meaning of each byte in the two code pages our fonts cover.
#pragma once

#include <array>

namespace fonts {

// Code page 437 as the VGA shows it: the glyphs at 0-31 and 127 are the symbols the card
// draws for those bytes, not control codes.
extern const std::array<char32_t, 256> cp437;

// The machine's own ROM table: code page 437 below 128, code page 866 (Cyrillic) above.
extern const std::array<char32_t, 256> cp437_866;

}  // namespace fonts

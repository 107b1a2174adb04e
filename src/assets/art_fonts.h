// The fonts orlek-view draws art with: the VGA's and EGA's text fonts of every DOS code page
// that Debian's console fonts cover, built at build time by tools/art_fonts.cmake. Each is 256
// glyphs of `rows` rows (16 for VGA, 14 for EGA, 8 for VGA50 and EGA43), one byte a row, top
// row first, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

namespace assets {

struct ArtFontData {
    int code_page;
    int rows;
    const std::uint8_t* bits;
};

// Null where there is no such font.
const ArtFontData* FindArtFont(int code_page, int rows);

}  // namespace assets

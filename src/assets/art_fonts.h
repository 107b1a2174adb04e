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

// The Unicode meaning of the bytes 128-255 of a font's code page, the letters its font draws
// there (0 where the code page has none); null for 437 and 866, whose tables are the
// machine's own (pc/code_pages.h), and for a code page without a font.
const char32_t* CodePageLetters(int code_page);

}  // namespace assets

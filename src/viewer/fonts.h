// Which font draws a piece of art: the one SAUCE's font name (TInfoS) asks for where we have
// it ("IBM VGA", "IBM VGA50", "IBM EGA", "IBM EGA43", each with a code page such as
// "IBM VGA 866"), else IBM VGA of code page 437.
#pragma once

#include <array>
#include <string>

#include "viewer/canvas.h"

namespace viewer {

struct FontChoice {
    ArtFont font;
    int code_page = 437;
    bool known = true;  // false: the name asked for a font we lack, and IBM VGA stands in
};

FontChoice FontNamed(const std::string& sauce_name);

// What each character of a code page's font is, as Unicode: a blank for 0, the PC's own
// pictures below 128 (code page 437's), the code page's letters above; '?' where the code
// page has none, 437's letters for a code page we have no font of.
std::array<char32_t, 256> LettersOfCodePage(int code_page);

}  // namespace viewer

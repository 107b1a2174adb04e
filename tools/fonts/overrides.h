// Hand-drawn glyphs in a plain text file:
//
//   // a comment
//   glyph 65          (the code, decimal, or a quoted character: glyph 'A')
//   ........          16 rows of 8 cells, '#' a pixel, '.' none
//   ...
#pragma once

#include <map>
#include <string>

#include "glyphs.h"

namespace fonts {

using Overrides = std::map<int, Glyph>;

// Throws std::runtime_error with the file and line on a malformed entry.
void ReadOverrides(const std::string& path, Overrides& into);

}  // namespace fonts

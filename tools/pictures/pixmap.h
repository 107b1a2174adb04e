// Pictures drawn by hand as text. A pixel map names its colours, one character each, and then
// gives the picture as layers of character rows, the way a pixel artist works in a paint
// program: a background drawn at a coarse scale, brushes of finer detail placed over it.
//
//   # a comment
//   size 640 480                 the picture's size in pixels
//   colour . 000000              a character and its colour (RRGGBB); the first is entry 0
//   layer X Y SCALE W H [CLEAR]  W by H cells, each SCALE by SCALE pixels, from (X, Y);
//   ROW                          H rows of exactly W characters follow; CLEAR (if given) is
//   ...                          the character that leaves what lies below
//
// Every pixel of the picture must be painted by some layer.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "quantize.h"

namespace pictures {

// What is wrong with a pixel map, with the line it was found on.
struct PixmapError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Indexed ReadPixmap(std::string_view text);
Indexed ReadPixmapFile(const std::string& path);

}  // namespace pictures

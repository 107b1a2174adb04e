// Restyling of a font's letters by small pixel transformations.
#pragma once

#include <string>
#include <vector>

#include "glyphs.h"

namespace fonts {

// Styles: "plain" (as the source), "burning", "medieval", "broadway". Only glyphs taken from
// a source (from_source[code]) are touched. Throws std::runtime_error on an unknown name.
void ApplyStyle(const std::string& style, Font& font, const std::vector<bool>& from_source);

}  // namespace fonts

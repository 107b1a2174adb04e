// Reader for the Linux console font formats PSF1 and PSF2 (gzip-compressed or plain).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tools {

struct PsfFont {
    int width = 0;
    int height = 0;
    int bytes_per_row = 0;
    std::vector<std::vector<std::uint8_t>> glyphs;  // height * bytes_per_row bytes each
    std::map<char32_t, int> glyph_of;               // Unicode code point -> glyph index
};

// Throws std::runtime_error when the file cannot be read or is not a PSF font.
PsfFont LoadPsf(const std::string& path);

}  // namespace tools

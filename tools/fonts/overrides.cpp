/*
 * Parses glyph drawings line by line into a map from code to glyph. A header opens a glyph,
 * sixteen rows fill it, and only a full one is stored, so an error leaves the glyphs finished
 * before it in the map.
 */
#include "overrides.h"

#include <fstream>
#include <stdexcept>

namespace fonts {
namespace {

int ParseCode(const std::string& arg) {
    if (arg.size() == 3 && arg[0] == '\'' && arg[2] == '\'')
        return static_cast<unsigned char>(arg[1]);
    std::size_t used = 0;
    // Base 0 also takes hex and octal: 0x41 is 65 and 010 is 8; used catches trailing text, as in
    // 65x.
    const int code = std::stoi(arg, &used, 0);
    if (used != arg.size() || code < 0 || code > 255) throw std::runtime_error("bad code");
    return code;
}

}  // namespace

void ReadOverrides(const std::string& path, Overrides& into) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::string line;
    // code is -1 between glyphs; otherwise row counts the rows already read.
    int line_no = 0, code = -1, row = 0;
    Glyph glyph{};
    auto fail = [&](const std::string& why) {
        throw std::runtime_error(path + ":" + std::to_string(line_no) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        if (line.rfind("glyph ", 0) == 0) {
            if (code >= 0) fail("previous glyph has only " + std::to_string(row) + " rows");
            try {
                code = ParseCode(line.substr(6));
            } catch (const std::exception&) {
                fail("bad glyph code");
            }
            row = 0;
            glyph = {};
            continue;
        }
        if (code < 0) fail("row outside a glyph");
        if (line.size() != 8 || line.find_first_not_of("#.") != std::string::npos)
            fail("a row is 8 cells of '#' or '.'");
        for (int x = 0; x < 8; ++x)
            if (line[x] == '#') SetPixel(glyph, x, row);
        if (++row == glyph_rows) {
            // A code drawn twice, in this file or an earlier one, keeps its last drawing.
            into[code] = glyph;
            code = -1;
        }
    }
    if (code >= 0) fail("glyph ends early");
}

}  // namespace fonts

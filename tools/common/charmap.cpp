#include "charmap.h"

#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

namespace tools {
namespace {

// "<U00C7>     /x80         LATIN CAPITAL LETTER C WITH CEDILLA": the code point and the one
// byte; false for any other line (a range, a sequence of bytes, the header).
bool ReadMapping(const std::string& line, char32_t& u, int& byte) {
    if (line.compare(0, 2, "<U") != 0) return false;
    std::size_t close = line.find('>');
    if (close == std::string::npos || close < 3) return false;
    char* end = nullptr;
    unsigned long code = std::strtoul(line.c_str() + 2, &end, 16);
    if (end != line.c_str() + close || code > 0x10FFFF) return false;
    std::size_t at = line.find_first_not_of(" \t", close + 1);
    if (at == std::string::npos || line.compare(at, 2, "/x") != 0) return false;
    unsigned long b = std::strtoul(line.c_str() + at + 2, &end, 16);
    if (end != line.c_str() + at + 4 ||
        (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\n'))
        return false;
    u = char32_t(code);
    byte = int(b);
    return true;
}

}  // namespace

std::array<char32_t, 256> LoadCharmap(const std::string& path) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot open " + path);
    std::array<char32_t, 256> table{};
    std::array<bool, 256> seen{};
    bool in_map = false;
    int mapped = 0;
    char buf[1024];
    while (gzgets(f, buf, sizeof buf)) {
        std::string line = buf;
        if (line.compare(0, 7, "CHARMAP") == 0) in_map = true;
        if (line.compare(0, 11, "END CHARMAP") == 0) break;
        char32_t u;
        int byte;
        // A byte named twice keeps its first meaning, the one the map gives as its own.
        if (!in_map || !ReadMapping(line, u, byte) || seen[std::size_t(byte)]) continue;
        seen[std::size_t(byte)] = true;
        table[std::size_t(byte)] = u;
        ++mapped;
    }
    int error = 0;
    gzerror(f, &error);
    gzclose(f);
    if (error != Z_OK && error != Z_STREAM_END) throw std::runtime_error("cannot read " + path);
    if (mapped == 0) throw std::runtime_error(path + " maps no byte");
    return table;
}

}  // namespace tools

// mkcodepage: the upper half of a DOS code page as Unicode, from the C library's character map
// of it, as a C++ table for orlek-view's text output: the same meaning mkartfont draws the
// code page's font by.
//
//   mkcodepage OUT.cpp SYMBOL CHARMAP.gz
//
// OUT.cpp defines assets::SYMBOL, 128 code points for the bytes 128-255, 0 where the code page
// has no letter.
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "common/charmap.h"

int main(int argc, char** argv) try {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkcodepage OUT.cpp SYMBOL CHARMAP.gz\n");
        return 2;
    }
    const std::array<char32_t, 256> table = tools::LoadCharmap(argv[3]);
    std::string text = "// Made by mkcodepage from " + std::string(argv[3]) +
                       ".\nnamespace assets {\n\nextern const char32_t " + argv[2] +
                       "[128];\nconst char32_t " + argv[2] + "[128] = {";
    for (int b = 128; b < 256; ++b) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%04X,", unsigned(table[std::size_t(b)]));
        text += (b % 8 == 0 ? "\n    " : " ") + std::string(hex);
    }
    text += "\n};\n\n}  // namespace assets\n";
    std::ofstream out(argv[1], std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[1]);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "mkcodepage: %s\n", e.what());
    return 1;
}

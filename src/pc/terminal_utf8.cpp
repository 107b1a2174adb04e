// UTF-8 of the machine's code pages, for the terminal.
#include <array>

#include "pc/code_pages.h"
#include "pc/terminal.h"

namespace pc::terminal {
namespace {

using Utf8Table = std::array<std::array<char, 5>, 256>;

Utf8Table Encode(const std::array<char32_t, 256>& code_points) {
    Utf8Table t{};
    for (int i = 0; i < 256; ++i) {
        // A cell holding 0 shows nothing: a space on the terminal.
        char32_t u = i == 0 ? U' ' : code_points[i];
        char* out = t[i].data();
        if (u < 0x80) {
            out[0] = char(u);
        } else if (u < 0x800) {
            out[0] = char(0xC0 | (u >> 6));
            out[1] = char(0x80 | (u & 0x3F));
        } else {
            out[0] = char(0xE0 | (u >> 12));
            out[1] = char(0x80 | ((u >> 6) & 0x3F));
            out[2] = char(0x80 | (u & 0x3F));
        }
    }
    return t;
}

}  // namespace

const char* Cp437ToUtf8(std::uint8_t ch) {
    static const Utf8Table table = Encode(code_page::cp437);
    return table[ch].data();
}
const char* Cp866ToUtf8(std::uint8_t ch) {
    static const Utf8Table table = Encode(code_page::cp866);
    return table[ch].data();
}

}  // namespace pc::terminal

#include "codepages.h"

#include "common/cp437.h"

namespace fonts {
namespace {

// Code page 866 differs from 437 in 128-175 and 224-255; 176-223 (shades, lines, blocks)
// are shared.
constexpr std::array<char32_t, 16> cp866_tail = {0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457,
                                                 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
                                                 0x2116, 0x00A4, 0x25A0, 0x00A0};

std::array<char32_t, 256> MakeCp437_866() {
    std::array<char32_t, 256> t = tools::cp437;
    for (int i = 0; i < 48; ++i) t[128 + i] = 0x0410 + i;  // А..Я, а..п
    for (int i = 0; i < 16; ++i) t[224 + i] = 0x0440 + i;  // р..я
    for (int i = 0; i < 16; ++i) t[240 + i] = cp866_tail[i];
    return t;
}

}  // namespace

const std::array<char32_t, 256> cp437_866 = MakeCp437_866();

}  // namespace fonts

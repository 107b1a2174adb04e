// fontsheet FONT.bin OUT.png [SCALE [FIRST_ROW LAST_ROW]]: draws the glyphs of a 4096-byte
// font as a grid of 16 by 16 9-dot cells, as the VGA shows them (codes 192-223 repeat their
// 8th column in the 9th, the others leave it blank), scaled twice unless told otherwise.
// FIRST_ROW..LAST_ROW (0-15) limit the sheet to some rows of 16 codes, for close-ups.
// Alternating cell shades show the cell edges.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/png_writer.h"

namespace {

constexpr int cell_w = 9, cell_h = 16;

bool Lit(const std::vector<unsigned char>& font, int code, int x, int y) {
    if (x == 8) {
        if (code < 192 || code > 223) return false;
        x = 7;
    }
    return font[code * 16 + y] >> (7 - x) & 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: fontsheet FONT.bin OUT.png [SCALE [FIRST_ROW LAST_ROW]]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)), {});
    if (font.size() != 4096) {
        std::fprintf(stderr, "fontsheet: %s is not a 4096-byte font\n", argv[1]);
        return 1;
    }
    const int scale = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 16) : 2;
    const int first = argc > 5 ? std::clamp(std::atoi(argv[4]), 0, 15) : 0;
    const int last = argc > 5 ? std::clamp(std::atoi(argv[5]), first, 15) : 15;
    const int width = 16 * cell_w * scale, height = (last - first + 1) * cell_h * scale;
    std::vector<unsigned char> rgb(std::size_t(width) * height * 3);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const int cx = px / scale / cell_w, cy = first + py / scale / cell_h;
            const int x = px / scale % cell_w, y = py / scale % cell_h;
            unsigned char* p = &rgb[(std::size_t(py) * width + px) * 3];
            if (Lit(font, cy * 16 + cx, x, y)) {
                p[0] = p[1] = p[2] = 255;
            } else {
                const bool dark = (cx + cy) % 2;
                p[0] = 0, p[1] = 0, p[2] = dark ? 60 : 110;
            }
        }
    if (!tools::WritePngRgb(argv[2], width, height, rgb.data())) {
        std::fprintf(stderr, "fontsheet: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

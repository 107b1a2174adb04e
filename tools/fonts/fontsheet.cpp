// fontsheet FONT.bin OUT.png [SCALE [FIRST_ROW LAST_ROW]]: draws the glyphs of a 4096-byte
// font as a grid of 16 by 16 9-dot cells, as the VGA shows them (codes 192-223 repeat their
// 8th column in the 9th, the others leave it blank), scaled twice unless told otherwise.
// FIRST_ROW..LAST_ROW (0-15) limit the sheet to some rows of 16 codes, for close-ups.
// Alternating cell shades show the cell edges.
//
// fontsheet FONT.bin OUT.png page: a few lines of an article in grey on black instead, at the
// text screen's own size, to judge how the font reads.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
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

// A paragraph in the magazine's manner, with capitals, digits and signs.
const char* const sample_page[] = {
    "The Coders Corner is bigger than ever: ten articles, from the",
    "first steps in Pascal and assembler to 3D and PCX files. Zhuk",
    "says the viewer is faster now (386DX/40, 4 MB, VGA, 71 fps).",
    "  mov ax,0013h   ; 320x200x256 and a plasma in 64 bytes?!",
    "QUICK BROWN FOXES JUMP OVER THE LAZY DOG - Gnilovsk, 1996 #2",
};

int DrawPage(const std::vector<unsigned char>& font, const char* path) {
    constexpr int columns = 62, margin = 1;
    const int lines = int(std::size(sample_page));
    const int width = (columns + 2 * margin) * cell_w, height = (lines + 2 * margin) * cell_h;
    std::vector<unsigned char> rgb(std::size_t(width) * height * 3, 0);
    for (int line = 0; line < lines; ++line)
        for (int i = 0; sample_page[line][i]; ++i) {
            const int code = static_cast<unsigned char>(sample_page[line][i]);
            for (int y = 0; y < cell_h; ++y)
                for (int x = 0; x < cell_w; ++x) {
                    if (!Lit(font, code, x, y)) continue;
                    const int px = (margin + i) * cell_w + x, py = (margin + line) * cell_h + y;
                    unsigned char* p = &rgb[(std::size_t(py) * width + px) * 3];
                    p[0] = p[1] = p[2] = 170;  // light grey, the viewer's text colour
                }
        }
    if (!tools::WritePngRgb(path, width, height, rgb.data())) {
        std::fprintf(stderr, "fontsheet: cannot write %s\n", path);
        return 1;
    }
    return 0;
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
    if (argc == 4 && std::string(argv[3]) == "page") return DrawPage(font, argv[2]);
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

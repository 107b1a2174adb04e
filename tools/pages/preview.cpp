// preview: draws PNG pictures of the text pages and the scroller fonts, so the art can be
// looked at without running the magazine.
//   preview pages CONSOLEFONT.psf.gz PAGES.bin OUTPREFIX   -> OUTPREFIX1.png, 2, ...
//   preview scroller PALETTE.bin LARGE.bin SMALL.bin OUT  -> OUT_fonts.png, OUT_text.png
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/scroller.h"
#include "common/png_writer.h"
#include "common/psf.h"
#include "common/vga_palette.h"
#include "pc/code_pages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Image {
    int w, h;
    std::vector<std::uint8_t> rgb;
    Image(int w_, int h_) : w(w_), h(h_), rgb(w_ * h_ * 3, 0) {}
    void Put(int x, int y, const std::uint8_t* c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        for (int k = 0; k < 3; ++k) rgb[(y * w + x) * 3 + k] = c[k];
    }
};

bool WritePng(const std::string& path, const Image& img) {
    return tools::WritePngRgb(path, img.w, img.h, img.rgb.data());
}

Bytes ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// A console font of 8x16 glyphs with a Unicode table, turned into a 256-glyph CP437 font.
std::array<std::uint8_t, 4096> LoadCp437Font(const char* path) {
    std::array<std::uint8_t, 4096> font{};
    tools::PsfFont psf;
    try {
        psf = tools::LoadPsf(path);
    } catch (const std::runtime_error&) {
        // left empty: reported below like any other unusable font
    }
    if (psf.width != 8 || psf.height != 16 || psf.glyph_of.empty()) {
        std::fprintf(stderr, "preview: %s is not an 8x16 PSF font with a Unicode table\n", path);
        return font;
    }
    // 0 and 255 stay blank, whatever the console font draws for them.
    for (int c = 1; c < 255; ++c) {
        const auto g = psf.glyph_of.find(pc::code_page::cp437[c]);
        if (g == psf.glyph_of.end()) continue;
        for (int r = 0; r < 16; ++r) font[c * 16 + r] = psf.glyphs[g->second][r];
    }
    return font;
}

std::array<std::uint8_t, 3> Rgb8(const std::uint8_t* six) {
    return {static_cast<std::uint8_t>(six[0] * 255 / 63),
            static_cast<std::uint8_t>(six[1] * 255 / 63),
            static_cast<std::uint8_t>(six[2] * 255 / 63)};
}

int Pages(const char* font_path, const char* pages_path, const std::string& prefix) {
    const auto font = LoadCp437Font(font_path);
    const Bytes pages = ReadFile(pages_path);
    for (std::size_t p = 0; p * 4000 < pages.size(); ++p) {
        Image img(640, 400);
        for (int cell = 0; cell < 2000; ++cell) {
            const std::uint8_t ch = pages[p * 4000 + cell * 2];
            const std::uint8_t attr = pages[p * 4000 + cell * 2 + 1];
            const auto fg = Rgb8(tools::vga_text_palette[attr & 15]);
            const auto bg = Rgb8(tools::vga_text_palette[attr >> 4 & 7]);  // blink shown steady
            const int cx = cell % 80 * 8, cy = cell / 80 * 16;
            for (int r = 0; r < 16; ++r)
                for (int b = 0; b < 8; ++b)
                    img.Put(cx + b, cy + r,
                            font[ch * 16 + r] & (0x80 >> b) ? fg.data() : bg.data());
        }
        if (!WritePng(prefix + std::to_string(p + 1) + ".png", img)) return 1;
    }
    return 0;
}

// Draws a glyph record at (x, y) and returns its width; 0 for an empty record.
int DrawGlyph(Image& img, const Bytes& font, const Bytes& pal, int code, int x, int y, int scale) {
    std::size_t at = 0;
    while (at + 3 <= font.size() && font[at] != code) at += 3 + font[at + 1] * font[at + 2];
    if (at + 3 > font.size()) return 0;
    const int w = font[at + 1], h = font[at + 2];
    for (int c = 0; c < w; ++c)
        for (int r = 0; r < h; ++r) {
            const std::uint8_t v = font[at + 3 + c * h + r];
            if (!v) continue;
            const auto rgb = Rgb8(&pal[v * 3]);
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale; ++sx)
                    img.Put((x + c) * scale + sx, (y + r) * scale + sy, rgb.data());
        }
    return w;
}

int Scroller(const char* pal_path, const char* large_path, const char* small_path,
             const std::string& out) {
    const Bytes pal = ReadFile(pal_path), large = ReadFile(large_path),
                small = ReadFile(small_path);
    // The glyph sheets at three times their size, every code that has pixels, then the
    // scroll text at its own size as it rises, one line under the other.
    int scale = 3;
    Image img(330 * scale, (3 * 32 + 3 * 17 + 12) * scale);
    int x = 4, y = 4;
    for (const Bytes* font : {&large, &small}) {
        const int h = font == &large ? 30 : 15;
        for (int code = 32; code < 256; ++code) {
            if (x + 15 > 324) {
                x = 4;
                y += h + 2;
            }
            x += DrawGlyph(img, *font, pal, code, x, y, scale);
        }
        x = 4;
        y += h + 8;
    }
    if (!WritePng(out + "_fonts.png", img)) return 1;
    int text_h = 0;
    for (std::size_t i = 0; i < assets::scroll_text.size(); ++i)
        text_h += (assets::ScrollLineIsLarge(i + 1) ? 30 : 15) + 2;
    scale = 1;
    Image text(320, text_h + 8);
    y = 4;
    for (std::size_t i = 0; i < assets::scroll_text.size(); ++i) {
        const bool big = assets::ScrollLineIsLarge(i + 1);
        x = 4;
        for (char ch : assets::scroll_text[i])
            x += DrawGlyph(text, big ? large : small, pal, static_cast<std::uint8_t>(ch), x, y,
                           scale);
        y += (big ? 30 : 15) + 2;
    }
    return WritePng(out + "_text.png", text) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "pages" && argc == 5) return Pages(argv[2], argv[3], argv[4]);
    if (mode == "scroller" && argc == 6) return Scroller(argv[2], argv[3], argv[4], argv[5]);
    std::fprintf(stderr,
                 "usage: preview pages FONT.psf.gz PAGES.bin OUTPREFIX\n"
                 "       preview scroller PALETTE.bin LARGE.bin SMALL.bin OUT\n");
    return 2;
}

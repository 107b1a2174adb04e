// mkartfont: builds one text font of a DOS code page for orlek-view's art, from Debian's console
// fonts: 256 glyphs of ROWS rows (8, 14 or 16), one byte a row, top row first, bit 7 leftmost.
//
//   mkartfont OUT.bin ROWS CODE_PAGE SOURCE.psf.gz... [--tall SOURCE16.psf.gz...]
//             [--charmap CHARMAP.gz]
//
// Codes 0-127 are those of code page 437 (the PC's own pictures for the control codes, as every
// DOS font has them); codes 128-255 are the code page's, by their Unicode meaning (the
// program's own tables for 437 and 866, the C library's character map of any other, which
// mkcodepage turns into the viewer's text output), looked up in the sources, first source
// first. A code no source of
// that height has is taken from the 16-row sources after --tall, every row it keeps picked
// from the taller glyph; one that none has is left blank and named on stderr.
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/charmap.h"
#include "common/psf.h"
#include "pc/code_pages.h"

namespace {

using tools::LoadPsf;
using tools::PsfFont;

constexpr int tall_rows = 16;

// Code points that the console fonts carry under a near-identical name.
char32_t Alias(char32_t u) {
    switch (u) {
        case 0x25BA:
            return 0x25B6;  // black right-pointing pointer / triangle
        case 0x25C4:
            return 0x25C0;  // black left-pointing pointer / triangle
        case 0x2219:
            return 0x00B7;  // bullet operator / middle dot
        case 0x00A0:
            return 0x0020;  // no-break space
        default:
            return 0;
    }
}

// The Unicode meaning of a code page's upper half.
std::vector<char32_t> UpperHalf(const std::string& code_page, const std::string& charmap) {
    if (code_page == "437" || code_page == "866") {
        const auto& t = code_page == "437" ? pc::code_page::cp437 : pc::code_page::cp866;
        return std::vector<char32_t>(t.begin() + 128, t.end());
    }
    if (charmap.empty()) throw std::runtime_error("code page " + code_page + " needs --charmap");
    const std::array<char32_t, 256> t = tools::LoadCharmap(charmap);
    return std::vector<char32_t>(t.begin() + 128, t.end());
}

bool Lookup(const std::vector<PsfFont>& sources, char32_t u, int rows, std::uint8_t* out) {
    for (char32_t want : {u, Alias(u)}) {
        if (!want) continue;
        for (const PsfFont& f : sources) {
            auto it = f.glyph_of.find(want);
            if (it == f.glyph_of.end()) continue;
            for (int y = 0; y < rows; ++y)
                out[y] = f.glyphs[std::size_t(it->second)][std::size_t(y)];
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc < 5) {
        std::fprintf(stderr, "usage: mkartfont OUT.bin ROWS CODE_PAGE SOURCE.psf.gz...\n");
        return 2;
    }
    const std::string out_path = argv[1];
    const int rows = std::stoi(argv[2]);
    const std::string code_page = argv[3];
    std::vector<PsfFont> sources, tall;
    std::string charmap;
    bool is_tall = false;
    for (int i = 4; i < argc; ++i) {
        if (std::string(argv[i]) == "--tall") {
            is_tall = true;
            continue;
        }
        if (std::string(argv[i]) == "--charmap" && i + 1 < argc) {
            charmap = argv[++i];
            continue;
        }
        (is_tall ? tall : sources).push_back(LoadPsf(argv[i]));
        const int want = is_tall ? tall_rows : rows;
        const PsfFont& f = is_tall ? tall.back() : sources.back();
        if (f.width != 8 || f.height != want)
            throw std::runtime_error(std::string(argv[i]) + " is not an 8x" + std::to_string(want) +
                                     " font");
    }
    std::vector<char32_t> meaning(pc::code_page::cp437.begin(), pc::code_page::cp437.begin() + 128);
    for (char32_t u : UpperHalf(code_page, charmap)) meaning.push_back(u);

    std::vector<std::uint8_t> font(std::size_t(256 * rows), 0);
    std::string missing;
    for (int c = 1; c < 256; ++c) {
        if (c == ' ' || !meaning[std::size_t(c)]) continue;
        if (Lookup(sources, meaning[std::size_t(c)], rows, &font[std::size_t(c * rows)])) continue;
        std::uint8_t glyph[tall_rows];
        if (Lookup(tall, meaning[std::size_t(c)], tall_rows, glyph)) {
            for (int y = 0; y < rows; ++y)
                font[std::size_t(c * rows + y)] = glyph[y * tall_rows / rows];
            continue;
        }
        missing.append(" ").append(std::to_string(c));
    }
    if (!missing.empty())
        std::fprintf(stderr, "mkartfont: %s: blank codes%s\n", out_path.c_str(), missing.c_str());
    std::ofstream out(out_path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(font.data()), std::streamsize(font.size()));
    if (!out) throw std::runtime_error("cannot write " + out_path);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "mkartfont: %s\n", e.what());
    return 1;
}

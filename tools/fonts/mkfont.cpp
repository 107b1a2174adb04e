// mkfont: builds one 4096-byte VGA text font from Debian's console fonts.
//
//   mkfont OUT.bin [--rom] [--style NAME] [--drawn FILE.txt]... [--overrides FILE.txt]...
//          SOURCE.psf.gz...
//
// Each code is looked up by its Unicode meaning in the sources, first source first. --rom
// selects the machine's ROM table (Cyrillic code page 866 above 127) instead of code page
// 437. The drawn files replace source glyphs by hand drawings in the source's manner, which
// the style then restyles like the rest; the style restyles the letters; the override files
// replace single glyphs by finished hand drawings that no style touches; and the shade, line
// and block characters are always drawn by DrawBlockGlyphs.
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/psf.h"
#include "glyphs.h"
#include "overrides.h"
#include "pc/code_pages.h"
#include "styles.h"

namespace {

using namespace fonts;
using pc::code_page::cp437;
using pc::code_page::cp866;
using tools::LoadPsf;
using tools::PsfFont;

// Code points that the console fonts carry under a near-identical name.
char32_t Alias(char32_t u) {
    switch (u) {
        case 0x25BA:
            return 0x25B6;  // black right-pointing pointer / triangle
        case 0x25C4:
            return 0x25C0;  // black left-pointing pointer / triangle
        case 0x2219:
            return 0x00B7;  // bullet operator / middle dot
        default:
            return 0;
    }
}

bool Lookup(const std::vector<PsfFont>& sources, char32_t u, Glyph& out) {
    for (char32_t want : {u, Alias(u)}) {
        if (!want) continue;
        for (const PsfFont& f : sources) {
            auto it = f.glyph_of.find(want);
            if (it == f.glyph_of.end()) continue;
            for (int y = 0; y < glyph_rows; ++y) out[y] = f.glyphs[it->second][y];
            return true;
        }
    }
    return false;
}

bool IsBlockCode(int c) {
    return c >= 176 && c <= 223;
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: mkfont OUT.bin [--rom] [--style NAME] [--drawn FILE]... "
                     "[--overrides FILE]... SOURCE.psf.gz...\n");
        return 2;
    }
    const std::string out_path = argv[1];
    bool rom = false;
    std::string style = "plain";
    std::vector<std::string> override_files, drawn_files;
    std::vector<PsfFont> sources;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rom")
            rom = true;
        else if (a == "--style" && i + 1 < argc)
            style = argv[++i];
        else if (a == "--overrides" && i + 1 < argc)
            override_files.push_back(argv[++i]);
        else if (a == "--drawn" && i + 1 < argc)
            drawn_files.push_back(argv[++i]);
        else
            sources.push_back(LoadPsf(a));
    }
    for (const PsfFont& f : sources)
        if (f.width != 8 || f.height != glyph_rows)
            throw std::runtime_error("sources must be 8x16 fonts");

    const auto& table = rom ? cp866 : cp437;
    Overrides overrides;
    for (const std::string& path : override_files) ReadOverrides(path, overrides);
    Overrides drawn;
    for (const std::string& path : drawn_files) ReadOverrides(path, drawn);

    Font font{};
    std::vector<bool> from_source(256, false);
    std::string missing;
    for (int c = 1; c < 256; ++c) {
        if (IsBlockCode(c) || overrides.count(c) || c == 32 || c == 255) continue;
        if (const auto it = drawn.find(c); it != drawn.end()) {
            font[c] = it->second;
            from_source[c] = true;  // restyled like a source glyph
        } else if (Lookup(sources, table[c], font[c])) {
            from_source[c] = true;
        } else {
            missing.append(" ").append(std::to_string(c));
        }
    }
    if (!missing.empty()) throw std::runtime_error(std::string("no glyph for codes") + missing);

    ApplyStyle(style, font, from_source);
    for (const auto& [code, glyph] : overrides) font[code] = glyph;
    DrawBlockGlyphs(font);

    std::ofstream out(out_path, std::ios::binary);
    for (const Glyph& g : font) out.write(reinterpret_cast<const char*>(g.data()), g.size());
    if (!out) throw std::runtime_error("cannot write " + out_path);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "mkfont: %s\n", e.what());
    return 1;
}

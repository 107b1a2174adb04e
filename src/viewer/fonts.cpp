/*
 * Turns a font name into glyph bits and a code page, and a code page into the Unicode letters of
 * its 256 characters. FontNamed splits the name into a family, which fixes the letter height, and
 * an optional code page number; Make then fetches the bits or falls back to code page 437 at 16
 * rows.
 */
#include "viewer/fonts.h"

#include <charconv>

#include "assets/art_fonts.h"
#include "pc/code_pages.h"

namespace viewer {
namespace {

constexpr int vga_rows = 16, ega_rows = 14, small_rows = 8;
constexpr int default_code_page = 437;

struct Family {
    const char* name;
    int rows;
};
// Longest names first, so that "IBM VGA50" is not read as "IBM VGA" and a code page "50".
constexpr Family families[] = {{"IBM VGA50", small_rows},
                               {"IBM EGA43", small_rows},
                               {"IBM VGA", vga_rows},
                               {"IBM EGA", ega_rows}};

// When the pair has no font, code_page and rows change along with the data, so height, bit count
// and reported page still describe the font handed out.
FontChoice Make(int code_page, int rows, bool known) {
    FontChoice c;
    const assets::ArtFontData* f = assets::FindArtFont(code_page, rows);
    if (!f) {
        f = assets::FindArtFont(default_code_page, vga_rows);
        known = false;
        code_page = default_code_page;
        rows = vga_rows;
    }
    c.code_page = code_page;
    c.known = known;
    c.font.height = rows;
    c.font.glyphs = 256;
    c.font.bits.assign(f->bits, f->bits + 256 * rows);
    return c;
}

}  // namespace

FontChoice FontNamed(const std::string& name) {
    if (name.empty()) return Make(default_code_page, vga_rows, true);
    for (const Family& family : families) {
        const std::string prefix = family.name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string rest = name.substr(prefix.size());
        if (rest.empty()) return Make(default_code_page, family.rows, true);
        // A space must part family and number: "IBM VGA 866" gives 866 at 16 rows, while "IBM
        // VGA866" or "IBM VGA 866x" ends as the unknown-name fallback.
        if (rest[0] != ' ') break;
        int code_page = 0;
        auto [end, ec] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), code_page);
        if (ec != std::errc() || end != rest.data() + rest.size()) break;
        return Make(code_page, family.rows, true);
    }
    return Make(default_code_page, vga_rows, false);
}

std::array<char32_t, 256> LettersOfCodePage(int code_page) {
    std::array<char32_t, 256> letters =
        code_page == 866 ? pc::code_page::cp866 : pc::code_page::cp437;
    if (const char32_t* upper = assets::CodePageLetters(code_page))
        for (int b = 128; b < 256; ++b)
            letters[std::size_t(b)] = upper[b - 128] ? upper[b - 128] : U'?';
    letters[0] = U' ';  // a cell of 0 shows nothing
    return letters;
}

}  // namespace viewer

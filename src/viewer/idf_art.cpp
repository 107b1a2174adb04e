// iCE Draw IDF: a 12-byte header (0x04, "1.4" or "1.3", then the window's corners x1 y1 x2
// y2 as words), run-length packed (character, attribute) pairs, and at the very end a font of
// 256 letters 16 rows high and a palette of 16 colours of three 6-bit parts.
#include <algorithm>

#include "viewer/binary_art.h"

namespace viewer {
namespace {

constexpr std::size_t header_bytes = 12, palette_bytes = 48;
constexpr int font_height = 16, font_glyphs = 256;
constexpr std::size_t font_bytes = std::size_t(font_height * font_glyphs);
// The pair (1, 0) starts a run: a word count, then the pair to repeat.
constexpr std::uint8_t run_character = 1, run_attribute = 0;
constexpr std::size_t run_bytes = 6;

bool IdfHeader(Bytes b) {
    return b.size() >= header_bytes && b[0] == 0x04 && b[1] == '1' && b[2] == '.' &&
           (b[3] == '4' || b[3] == '3');
}

}  // namespace

bool LoadIdf(Bytes b, const LoadContext&, Canvas& out, std::string& why) {
    using namespace art_bytes;
    if (!IdfHeader(b)) {
        why = "has no iCE Draw header";
        return false;
    }
    if (b.size() < header_bytes + font_bytes + palette_bytes) {
        why = "its iCE Draw font or palette is cut short";
        return false;
    }
    const int x1 = Word(b, 4), x2 = Word(b, 8);
    // The header's width is the file's layout: no caller's width can change it.
    const int columns = x2 - x1 + 1;
    if (!CheckColumns(columns, "the iCE Draw header", why)) return false;
    const std::size_t data_end = b.size() - font_bytes - palette_bytes;
    out = Canvas{};
    out.width = columns;
    out.ice = true;  // iCE Draw has no blink
    out.palette = Palette6(b.subspan(b.size() - palette_bytes));
    ArtFont font;
    font.height = font_height;
    font.glyphs = font_glyphs;
    font.bits.assign(b.begin() + std::ptrdiff_t(data_end),
                     b.begin() + std::ptrdiff_t(data_end + font_bytes));
    out.font = std::move(font);
    const std::size_t most_cells =
        std::min(std::size_t(max_art_rows) * std::size_t(columns), max_art_cells);
    for (std::size_t at = header_bytes; at + 1 < data_end;) {
        Cell c;
        std::size_t n = 1;
        if (b[at] == run_character && b[at + 1] == run_attribute) {
            if (data_end - at < run_bytes) {
                why = "its iCE Draw cells end inside a run";
                return false;
            }
            n = std::size_t(Word(b, at + 2));
            c.ch = b[at + 4];
            c.attr = b[at + 5];
            at += run_bytes;
        } else {
            c.ch = b[at];
            c.attr = b[at + 1];
            at += 2;
        }
        if (n > most_cells - out.cells.size()) {
            CheckRows(RowsOf(out.cells.size() + n, columns), columns, why);
            return false;
        }
        out.cells.insert(out.cells.end(), n, c);
    }
    const std::size_t w = std::size_t(columns);
    out.cells.resize(std::max<std::size_t>(1, RowsOf(out.cells.size(), columns)) * w);
    return true;
}

}  // namespace viewer

// XBIN: "XBIN" ^Z, the width and height in cells, the font's height, flags; then, as the flags
// say, a palette (16 colours of three 6-bit parts), a font (256 or 512 letters of `height`
// bytes) and the cells, plain or compressed.
#include <algorithm>

#include "viewer/binary_art.h"

namespace viewer {
namespace {

constexpr std::size_t header_bytes = 11, palette_bytes = 48;
constexpr int max_font_height = 32;

// The header's flags.
constexpr std::uint8_t has_palette = 0x01, has_font = 0x02, compressed = 0x04, non_blink = 0x08,
                       letters_512 = 0x10;

// Compressed cells come in runs: a byte whose top two bits say what repeats and whose low six
// bits are the run's length less one, then the run's bytes.
enum Run : std::uint8_t { plain = 0, same_character = 1, same_attribute = 2, same_cell = 3 };
constexpr int run_length_bits = 6;

// Unpacks `cells` cells from `in`, false when the data ends first.
bool Unpack(Bytes in, std::size_t cells, Canvas& out) {
    // No run gives more than 64 cells for every 3 bytes: data that cannot fill the picture is
    // known short before anything is reserved for it.
    constexpr std::size_t most_cells_per_run = 64, least_run_bytes = 3;
    if (cells > (in.size() / least_run_bytes + 1) * most_cells_per_run) return false;
    std::size_t at = 0;
    out.cells.reserve(cells);
    while (out.cells.size() < cells) {
        if (at >= in.size()) return false;
        const std::uint8_t head = in[at++];
        const Run run = Run(head >> run_length_bits);
        const std::size_t n = std::min<std::size_t>((head & 0x3F) + 1u, cells - out.cells.size());
        Cell c;
        // The bytes every cell of the run shares come first.
        if (run == same_character || run == same_cell) {
            if (at >= in.size()) return false;
            c.ch = in[at++];
        }
        if (run == same_attribute || run == same_cell) {
            if (at >= in.size()) return false;
            c.attr = in[at++];
        }
        const std::size_t per_cell = run == plain ? 2 : run == same_cell ? 0 : 1;
        if (in.size() - at < per_cell * n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (run == plain) {
                c.ch = in[at++];
                c.attr = in[at++];
            } else if (run == same_character) {
                c.attr = in[at++];
            } else if (run == same_attribute) {
                c.ch = in[at++];
            }
            out.cells.push_back(c);
        }
    }
    return true;
}

}  // namespace

bool LoadXbin(Bytes b, const LoadContext&, Canvas& out, std::string& why) {
    using namespace art_bytes;
    if (b.size() < 5 || std::string_view(reinterpret_cast<const char*>(b.data()), 5) !=
                            std::string_view("XBIN\x1A", 5)) {
        why = "has no XBIN header";
        return false;
    }
    if (b.size() < header_bytes) {
        why = "its XBIN header is cut short";
        return false;
    }
    // The header's width is the file's layout: no caller's width can change it.
    const int width = Word(b, 5);
    const int height = Word(b, 7);
    const int font_height = b[9];
    const std::uint8_t flags = b[10];
    if (!CheckColumns(width, "the XBIN header", why)) return false;
    if (height == 0) {
        why = "the XBIN header gives no rows";
        return false;
    }
    if (!CheckRows(std::size_t(height), width, why)) return false;
    std::size_t at = header_bytes;
    out = Canvas{};
    out.width = width;
    out.ice = flags & non_blink;
    if (flags & has_palette) {
        if (b.size() - at < palette_bytes) {
            why = "its XBIN palette is cut short";
            return false;
        }
        out.palette = Palette6(b.subspan(at, palette_bytes));
        at += palette_bytes;
    }
    if (flags & has_font) {
        if (font_height < 1 || font_height > max_font_height) {
            why = "its XBIN font is " + std::to_string(font_height) + " rows high (1 to " +
                  std::to_string(max_font_height) + " can be shown)";
            return false;
        }
        ArtFont font;
        font.height = font_height;
        font.glyphs = flags & letters_512 ? 512 : 256;
        const std::size_t font_bytes = std::size_t(font.glyphs * font.height);
        if (b.size() - at < font_bytes) {
            why = "its XBIN font is cut short";
            return false;
        }
        font.bits.assign(b.begin() + std::ptrdiff_t(at),
                         b.begin() + std::ptrdiff_t(at + font_bytes));
        out.font = std::move(font);
        at += font_bytes;
    }
    const std::size_t cells = std::size_t(width) * std::size_t(height);
    Bytes data = b.subspan(at);
    if (flags & compressed) {
        if (!Unpack(data, cells, out)) {
            why = "its compressed XBIN cells run short of the " + std::to_string(height) +
                  " rows the header gives";
            return false;
        }
    } else {
        if (data.size() / 2 < cells) {
            why = "its XBIN cells run short of the " + std::to_string(height) +
                  " rows the header gives";
            return false;
        }
        AppendCells(data.subspan(0, cells * 2), out);
    }
    return true;
}

}  // namespace viewer

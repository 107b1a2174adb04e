// TundraDraw TND: 0x18 "TUNDRA24", then a stream of characters written left to right, wrapping
// at the art's width, with four codes among them: 1 moves the cursor (row, then column, each
// four bytes, high byte first); 2, 4 and 6 write the next byte as a character in a new text
// colour, background colour or both, each a 24-bit colour in four bytes (0, red, green, blue).
#include <algorithm>

#include "viewer/binary_art.h"
#include "viewer/draw.h"

namespace viewer {
namespace {

constexpr std::size_t header_bytes = 9;
constexpr int tnd_columns = 80;
enum Code : std::uint8_t { move_to = 1, new_fg = 2, new_bg = 4, new_both = 6 };
constexpr std::size_t position_bytes = 8, colour_bytes = 4;

std::uint32_t BigEndian(Bytes b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
           std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

Rgb ColourAt(Bytes b, std::size_t at) {
    return {b[at + 1], b[at + 2], b[at + 3]};
}

}  // namespace

bool LoadTnd(Bytes b, const LoadContext& context, Canvas& out, std::string& why) {
    using namespace art_bytes;
    if (b.size() < header_bytes || b[0] != 0x18 ||
        std::string_view(reinterpret_cast<const char*>(b.data() + 1), 8) != "TUNDRA24") {
        why = "has no TUNDRA24 header";
        return false;
    }
    int columns = tnd_columns;
    const char* source = "SAUCE";
    if (context.columns) {
        columns = context.columns;
        source = "--columns";
    } else if (context.sauce && context.sauce->tinfo[0] != 0) {
        columns = context.sauce->tinfo[0];
    }
    if (!CheckColumns(columns, source, why)) return false;
    out = Canvas{};
    out.width = columns;
    out.ice = true;  // TundraDraw has no blink: its backgrounds are as bright as they are
    const std::size_t most_rows =
        std::min<std::size_t>(max_art_rows, max_art_cells / std::size_t(columns));
    Rgb fg = VgaPalette()[7], bg = VgaPalette()[0];
    std::size_t x = 0, y = 0;
    for (std::size_t at = header_bytes; at < b.size();) {
        const std::uint8_t code = b[at++];
        if (code == move_to) {
            if (b.size() - at < position_bytes) {
                why = "its TundraDraw cursor move is cut short";
                return false;
            }
            y = BigEndian(b, at);
            x = BigEndian(b, at + 4);
            at += position_bytes;
            // A column past the edge is that far into the rows below.
            y += x / std::size_t(columns);
            x %= std::size_t(columns);
            continue;
        }
        std::uint8_t ch = code;
        if (code == new_fg || code == new_bg || code == new_both) {
            const std::size_t need = 1 + colour_bytes * (code == new_both ? 2 : 1);
            if (b.size() - at < need) {
                why = "its TundraDraw colour code is cut short";
                return false;
            }
            ch = b[at++];
            if (code != new_bg) {
                fg = ColourAt(b, at);
                at += colour_bytes;
            }
            if (code != new_fg) {
                bg = ColourAt(b, at);
                at += colour_bytes;
            }
        }
        if (y >= most_rows) {
            CheckRows(y + 1, columns, why);
            return false;
        }
        Cell& cell = out.At(int(x), int(y));
        cell.ch = ch;
        cell.has_fg_rgb = cell.has_bg_rgb = true;
        cell.fg_rgb = fg;
        cell.bg_rgb = bg;
        // For what shows 16 colours only (the text screen, a BIN of the cells): the nearest.
        cell.attr = std::uint8_t(NearestVgaColour(fg) | NearestVgaColour(bg) << 4);
        if (++x == std::size_t(columns)) {
            x = 0;
            ++y;
        }
    }
    if (out.cells.empty()) out.cells.resize(std::size_t(columns));
    return true;
}

}  // namespace viewer

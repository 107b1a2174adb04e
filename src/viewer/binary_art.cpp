/*
 * Picks the loader for a kind of cell art and holds steps that loaders share. CheckColumns has to
 * pass before RowsOf divides by the width, and CheckRows before AppendCells takes memory for the
 * cells.
 */
#include "viewer/binary_art.h"

#include "viewer/draw.h"

namespace viewer {

namespace art_bytes {

void AppendCells(Bytes pairs, Canvas& out) {
    const std::size_t n = pairs.size() / 2;
    // The extra row leaves room for the padding below without another allocation.
    out.cells.reserve(out.cells.size() + n + std::size_t(out.width));
    for (std::size_t i = 0; i < n; ++i) {
        Cell c;
        c.ch = pairs[2 * i];
        c.attr = pairs[2 * i + 1];
        out.cells.push_back(c);
    }
    // A last row that is cut short is filled with blanks.
    const std::size_t w = std::size_t(out.width);
    // At width 80, 81 cells grow to 160 and 80 stay 80.
    if (w > 0 && out.cells.size() % w != 0) out.cells.resize((out.cells.size() / w + 1) * w);
}

std::array<Rgb, 16> Palette6(Bytes rgb) {
    std::array<Rgb, 16> p;
    // Reads 48 bytes without checking the length, so the caller must supply them all.
    for (std::size_t i = 0; i < 16; ++i)
        p[i] = {Expand6(rgb[3 * i]), Expand6(rgb[3 * i + 1]), Expand6(rgb[3 * i + 2])};
    return p;
}

bool CheckColumns(int columns, const char* source, std::string& why) {
    if (columns >= 1 && columns <= max_art_columns) return true;
    why = std::string(source) + " gives a width of " + std::to_string(columns) + " columns";
    if (columns > max_art_columns) why += ", more than " + std::to_string(max_art_columns);
    return false;
}

bool CheckRows(std::size_t rows, int columns, std::string& why) {
    if (rows > std::size_t(max_art_rows)) {
        why = "is taller than " + std::to_string(max_art_rows) + " rows";
        return false;
    }
    // Both limits are needed: at 4096 columns, 4096 rows are exactly the 16777216 cells allowed,
    // far below the row limit.
    if (rows * std::size_t(columns) > max_art_cells) {
        why = "has more than " + std::to_string(max_art_cells) + " cells";
        return false;
    }
    return true;
}

}  // namespace art_bytes

bool LoadBinaryArt(Kind kind, Bytes bytes, const LoadContext& context, Canvas& out,
                   std::string& why) {
    switch (kind) {
        case Kind::bin:
            return LoadBin(bytes, context, out, why);
        case Kind::xbin:
            return LoadXbin(bytes, context, out, why);
        case Kind::adf:
            return LoadAdf(bytes, context, out, why);
        case Kind::idf:
            return LoadIdf(bytes, context, out, why);
        case Kind::tnd:
            return LoadTnd(bytes, context, out, why);
        default:
            why = "is not stored as cells";
            return false;
    }
}

}  // namespace viewer

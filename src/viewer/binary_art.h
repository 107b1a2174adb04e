// The loaders of art stored as cells: BIN, XBIN, ArtWorx ADF, iCE Draw IDF and TundraDraw TND.
// Each takes the file's bytes before any SAUCE record and fills a canvas, or says in a few
// words why the bytes are not art of its kind. They keep no state: everything a file needs
// comes in the context.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "viewer/canvas.h"
#include "viewer/kind.h"
#include "viewer/sauce.h"

namespace viewer {

// A BIN without SAUCE is read as the reference renderer reads it.
inline constexpr int bin_default_columns = 160;

struct LoadContext {
    const Sauce* sauce = nullptr;
    int columns = 0;  // a width the caller insists on (`--columns`); 0: the file's own
};

using Bytes = std::span<const std::uint8_t>;

bool LoadBin(Bytes bytes, const LoadContext& context, Canvas& out, std::string& why);
bool LoadXbin(Bytes bytes, const LoadContext& context, Canvas& out, std::string& why);
bool LoadAdf(Bytes bytes, const LoadContext& context, Canvas& out, std::string& why);
bool LoadIdf(Bytes bytes, const LoadContext& context, Canvas& out, std::string& why);
bool LoadTnd(Bytes bytes, const LoadContext& context, Canvas& out, std::string& why);

// The loader of a binary kind.
bool LoadBinaryArt(Kind kind, Bytes bytes, const LoadContext& context, Canvas& out,
                   std::string& why);

// Shared by the loaders.
namespace art_bytes {
inline int Word(Bytes b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}
// Cells of (character, attribute) pairs, `width` a row; a half pair at the end is dropped.
void AppendCells(Bytes pairs, Canvas& out);
// A palette of 16 colours of three 6-bit parts each.
std::array<Rgb, 16> Palette6(Bytes rgb48);
// False, with the reason, for a width outside 1..max_art_columns.
bool CheckColumns(int columns, const char* source, std::string& why);
// False, with the reason, for more than max_art_rows rows or max_art_cells cells.
bool CheckRows(std::size_t rows, int columns, std::string& why);
// Rows that `cells` cells fill, `columns` a row.
inline std::size_t RowsOf(std::size_t cells, int columns) {
    return (cells + std::size_t(columns) - 1) / std::size_t(columns);
}
}  // namespace art_bytes

}  // namespace viewer

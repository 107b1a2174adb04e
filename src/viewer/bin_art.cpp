// BIN: nothing but (character, attribute) pairs, row after row. Only SAUCE knows the width:
// its binary-text file type is half of it.
#include "viewer/binary_art.h"

namespace viewer {

bool LoadBin(Bytes bytes, const LoadContext& context, Canvas& out, std::string& why) {
    using namespace art_bytes;
    const Sauce* sauce = context.sauce;
    int columns = bin_default_columns;
    const char* source = "the BIN";
    if (context.columns != 0) {
        columns = context.columns;
        source = "--columns";
    } else if (sauce && sauce->data_type == Sauce::binary_text) {
        columns = sauce->file_type * 2;
        source = "SAUCE";
    } else if (sauce && sauce->tinfo[0] != 0) {
        columns = sauce->tinfo[0];
        source = "SAUCE";
    }
    if (!CheckColumns(columns, source, why)) return false;
    const std::size_t cells = bytes.size() / 2;
    if (!CheckRows(RowsOf(cells, columns), columns, why)) return false;
    out = Canvas{};
    out.width = columns;
    out.ice = sauce && sauce->IceColours();
    AppendCells(bytes, out);
    // An empty BIN is one blank row, as an empty text is.
    if (out.cells.empty()) out.cells.resize(std::size_t(columns));
    return true;
}

}  // namespace viewer

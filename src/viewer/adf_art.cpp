// ArtWorx ADF: a version byte, the 64 EGA colours as the editor left them (three 6-bit parts
// each), a font of 256 letters 16 rows high, then (character, attribute) pairs 80 to a row.
#include "viewer/binary_art.h"

namespace viewer {
namespace {

constexpr std::size_t version_bytes = 1, ega_palette_bytes = 64 * 3;
constexpr int font_height = 16, font_glyphs = 256;
constexpr std::size_t font_bytes = std::size_t(font_height * font_glyphs);
constexpr int adf_columns = 80;
// The EGA colours that the 16 text colours show by default.
constexpr int text_colours[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

bool LoadAdf(Bytes b, const LoadContext& context, Canvas& out, std::string& why) {
    using namespace art_bytes;
    if (b.size() < version_bytes + ega_palette_bytes) {
        why = "its ArtWorx palette is cut short";
        return false;
    }
    if (b.size() < version_bytes + ega_palette_bytes + font_bytes) {
        why = "its ArtWorx font is cut short";
        return false;
    }
    const int columns = context.columns ? context.columns : adf_columns;
    if (!CheckColumns(columns, "--columns", why)) return false;
    Bytes cells = b.subspan(version_bytes + ega_palette_bytes + font_bytes);
    if (!CheckRows(RowsOf(cells.size() / 2, columns), columns, why)) return false;
    out = Canvas{};
    out.width = columns;
    // ArtWorx draws with bright backgrounds, never blink.
    out.ice = true;
    std::uint8_t rgb[48];
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k)
            rgb[3 * i + k] = b[version_bytes + std::size_t(text_colours[i] * 3 + k)];
    out.palette = Palette6(Bytes(rgb, sizeof rgb));
    ArtFont font;
    font.height = font_height;
    font.glyphs = font_glyphs;
    const auto font_start = b.begin() + std::ptrdiff_t(version_bytes + ega_palette_bytes);
    font.bits.assign(font_start, font_start + std::ptrdiff_t(font_bytes));
    out.font = std::move(font);
    AppendCells(cells, out);
    if (out.cells.empty()) out.cells.resize(std::size_t(columns));
    return true;
}

}  // namespace viewer

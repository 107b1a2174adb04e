// The line-drawing characters are built from arms (up, down, left, right), each none, single
// or double. A double line is drawn as the outline of a thick band, which gives the inner and
// outer corners of the double junctions without a table of special cases.
#include "glyphs.h"

namespace fonts {
namespace {

// Geometry in the manner of the VGA's own line set: vertical strokes two pixels wide, horizontal
// ones one pixel high. A single vertical takes columns 3-4, a single horizontal row 7; a double
// vertical is the outline of the band of columns 1-6 (strokes 1-2 and 5-6), a double
// horizontal the outline of rows 5-8.
constexpr int single_col = 3;  // left column of the two-pixel single vertical
constexpr int single_row = 7;
constexpr int double_left = 1, double_right = 6;
constexpr int double_top = 5, double_bottom = 8;

// Arms of 179..218 as digits up, down, left, right (0 none, 1 single, 2 double).
constexpr const char* arms[40] = {"1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200",
                                  "0220", "2020", "2010", "1020", "0110", "1001", "1011", "0111",
                                  "1101", "0011", "1111", "1102", "2201", "2002", "0202", "2022",
                                  "0222", "2202", "0022", "2222", "1022", "2011", "0122", "0211",
                                  "2001", "1002", "0102", "0201", "2211", "1122", "1010", "0101"};

using Grid = std::array<std::array<bool, 8>, glyph_rows>;

void Fill(Grid& g, int x0, int x1, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) g[y][x] = true;
}

// A band pixel is on the outline when a pixel up to two columns or one row away is outside
// the band, which makes the vertical strokes two pixels wide and the horizontal ones one.
// Pixels beyond the cell edge count as inside, so bands stay open where they leave the cell
// and join the next one.
bool OnOutline(const Grid& band, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || nx > 7 || ny < 0 || ny >= glyph_rows) continue;
            if (!band[ny][nx]) return true;
        }
    return false;
}

Glyph LineGlyph(const char* arm) {
    const int up = arm[0] - '0', down = arm[1] - '0', left = arm[2] - '0', right = arm[3] - '0';
    const bool vertical_double = up == 2 || down == 2;
    const bool horizontal_double = left == 2 || right == 2;
    Grid band{}, line{};
    // Double arms: filled bands from the cell edge to the far side of the crossing.
    if (up == 2)
        Fill(band, double_left, double_right, 0, horizontal_double ? double_bottom : single_row);
    if (down == 2)
        Fill(band, double_left, double_right, horizontal_double ? double_top : single_row, 15);
    if (left == 2)
        Fill(band, 0, vertical_double ? double_right : single_col, double_top, double_bottom);
    if (right == 2)
        Fill(band, vertical_double ? double_left : single_col + 1, 7, double_top, double_bottom);
    // Single arms: plain lines, long enough to cross a double band in the other direction.
    if (up == 1)
        Fill(line, single_col, single_col + 1, 0, horizontal_double ? double_bottom : single_row);
    if (down == 1)
        Fill(line, single_col, single_col + 1, horizontal_double ? double_top : single_row, 15);
    if (left == 1)
        Fill(line, 0, vertical_double ? double_right : single_col + 1, single_row, single_row);
    if (right == 1)
        Fill(line, vertical_double ? double_left : single_col, 7, single_row, single_row);
    Glyph g{};
    for (int y = 0; y < glyph_rows; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool outline = band[y][x] && OnOutline(band, x, y);
            const bool interior = band[y][x] && !outline;
            if (outline || (line[y][x] && !interior)) SetPixel(g, x, y);
        }
    return g;
}

Glyph Rows(std::uint8_t even, std::uint8_t odd) {
    Glyph g{};
    for (int y = 0; y < glyph_rows; ++y) g[y] = y % 2 ? odd : even;
    return g;
}

}  // namespace

void DrawBlockGlyphs(Font& font) {
    font[176] = Rows(0x22, 0x88);  // 25%: one pixel in four
    font[177] = Rows(0x55, 0xAA);  // 50%: checkerboard
    font[178] = Rows(0xDD, 0x77);  // 75%: the inverse of 176
    for (int c = 179; c <= 218; ++c) font[c] = LineGlyph(arms[c - 179]);
    font[219] = Rows(0xFF, 0xFF);
    font[220] = Glyph{};
    font[221] = Rows(0xF0, 0xF0);
    font[222] = Rows(0x0F, 0x0F);
    font[223] = Glyph{};
    for (int y = 0; y < 8; ++y) font[223][y] = 0xFF;
    for (int y = 8; y < glyph_rows; ++y) font[220][y] = 0xFF;
}

}  // namespace fonts

// The intro picture, 320x200, drawn as pixel art like "Scehne": "ORLEK" in bevelled steel
// letters over Gnilovsk at night, "of the VyrN" and the issue number under it. The letters come
// from a small bitmap font; every font pixel becomes a block of the letter, cells between
// diagonal neighbours are cut along the diagonal, and the letter is bevelled light on its
// upper left and dark on its lower right, and outlined. Colour ramps, flat shapes and dithering in
// the sky only (see pixelart.h).
#include <cmath>
#include <map>
#include <string>

#include "pixelart.h"
#include "scenes.h"

namespace pictures {

namespace {

constexpr int width = 320, height = 200;

// 5x9 font: capitals on rows 0-6, rows 7-8 for the tails of lowercase letters.
const std::map<char, std::array<const char*, 9>> font = {
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", ".....", "....."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#", ".....", "....."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####", ".....", "....."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####", ".....", "....."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#", ".....", "....."}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#....", ".....", "....."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", ".....", "....."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", ".....", "....."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#..", ".....", "....."}},
    {'N', {"#...#", "##..#", "##..#", "#.#.#", "#..##", "#..##", "#...#", ".....", "....."}},
    {'y', {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#", "....#", ".###."}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#....", ".....", "....."}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####", ".....", "....."}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####.", ".....", "....."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", ".....", "....."}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#.", ".....", "....."}},
    {'2', {".###.", "#...#", "....#", "..##.", ".#...", "#....", "#####", ".....", "....."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."}},
};

struct Ramps {
    Ramp sky, snow, steel, gold, window, panel, outline, moon;
};

Ramps MakeRamps(Canvas& c) {
    Ramps r;
    r.sky = c.AddRamp({0x04051a, 0x0a0d2c, 0x121840, 0x1c2254, 0x282e66, 0x383a76});
    r.snow = c.AddRamp({0x1a2244, 0x2e3c66, 0x4c5e8e, 0x7a8eb8, 0xaebedc, 0xe8f0ff});
    r.steel = c.AddRamp({0x1c2a44, 0x2e4666, 0x46688a, 0x6a90b0, 0x98bcd4, 0xc8e2f0, 0xffffff});
    r.gold = c.AddRamp({0x4a2a04, 0x8a520a, 0xc8861c, 0xf0bc40, 0xfff08c});
    r.window = c.AddRamp({0x6a4010, 0xd89a24, 0xffdc6c});
    r.panel = c.AddRamp({0x10121c, 0x1c2030, 0x2a3044});
    r.outline = c.AddRamp({0x020308});
    r.moon = c.AddRamp({0x8a8c9c, 0xd4d2c8, 0xfffcec});
    return r;
}

bool Inked(const std::string& text, int col, int row) {
    // Division truncates towards zero: column -1 would be letter 0 at x = -1.
    if (col < 0) return false;
    const int letter = col / 6, x = col % 6;
    if (letter >= int(text.size()) || x == 5 || row < 0 || row >= 9) return false;
    return font.at(text[std::size_t(letter)])[std::size_t(row)][x] == '#';
}

// Whether the point (fx, fy) of an empty font cell (0..1 each way) belongs to the letter: a
// cell between two diagonal neighbours is cut along the diagonal, so that slopes and round
// corners run as clean 45-degree edges instead of stairs of blocks.
bool Slope(const std::string& text, int col, int row, float fx, float fy) {
    auto in = [&](int dc, int dr) { return Inked(text, col + dc, row + dr); };
    if (in(-1, 0) && in(0, 1) && !in(-1, 1) && fx < fy) return true;        // lower left
    if (in(1, 0) && in(0, 1) && !in(1, 1) && fx + fy > 1) return true;      // lower right
    if (in(-1, 0) && in(0, -1) && !in(-1, -1) && fx + fy < 1) return true;  // upper left
    if (in(1, 0) && in(0, -1) && !in(1, -1) && fx > fy) return true;        // upper right
    if (in(-1, -1) && in(1, 1) && !in(-1, 0) && !in(0, -1) && !in(1, 0) && !in(0, 1))
        return std::abs(fx - fy) < 0.5f;
    if (in(1, -1) && in(-1, 1) && !in(1, 0) && !in(0, -1) && !in(-1, 0) && !in(0, 1))
        return std::abs(fx + fy - 1) < 0.5f;
    return false;
}

// Draws `text` with each font pixel as a block of `s` by `s` screen pixels; the top-left of
// the text at (x0, y0). The letter body runs through the ramp from light at the top to dark
// at the bottom (dithered, a gradient), bevelled, and outlined in black.
void BigText(Canvas& c, const std::string& text, int x0, int y0, int s, Ramp body, Ramp outline) {
    const int cols = int(text.size()) * 6, rows = 9;
    auto ink = [&](int px, int py) {
        if (px < x0 || py < y0) return false;
        const int col = (px - x0) / s, row = (py - y0) / s;
        if (Inked(text, col, row)) return true;
        if (col % 6 == 5) return false;  // the gap between letters stays open
        const float fx = ((px - x0) % s + 0.5f) / s, fy = ((py - y0) % s + 0.5f) / s;
        return Slope(text, col, row, fx, fy);
    };
    for (int py = y0 - 2; py < y0 + rows * s + 2; ++py)
        for (int px = x0 - 2; px < x0 + cols * s + 2; ++px) {
            if (ink(px, py)) {
                const float t = float(py - y0) / (7 * s);
                std::uint8_t colour =
                    Canvas::Dither(body, (body.size - 2) * (1 - t) + 0.5f, px, py);
                // bevel: the upper and left faces catch the light, the lower and right fall dark
                if (!ink(px, py - 1) || !ink(px - 1, py)) colour = body[body.size - 1];
                if (!ink(px, py + 1) || !ink(px + 1, py)) colour = body[0];
                c.Set(px, py, colour);
            } else {
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) near |= ink(px + dx, py + dy);
                if (near) c.Set(px, py, outline[0]);
            }
        }
}

void Town(Canvas& c, const Ramps& r) {
    c.Gradient(0, 0, width - 1, 150, r.sky, 0, 5);
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < width; ++x)
            if (hash2(float(x), float(y + 300)) < 0.006f)
                c.Set(x, y, hash2(float(y), float(x)) < 0.3f ? r.snow[5] : r.snow[3]);
    c.Disc(294, 22, 12, 12, r.moon[1], r.moon[0]);
    c.Disc(292, 20, 9, 9, r.moon[2], r.moon[2]);
    c.Disc(297, 25, 3, 3, r.moon[1], r.moon[1]);
    c.Disc(289, 17, 2, 2, r.moon[1], r.moon[1]);
    // the skyline: panel blocks with lit windows, the church's dome, a chimney
    const int blocks[][3] = {{0, 40, 128},    {36, 78, 118},   {84, 120, 132},
                             {196, 240, 122}, {236, 282, 112}, {286, 320, 126}};
    for (auto& b : blocks) {
        c.Rect(b[0], b[2], b[1], 170, r.panel[1]);
        c.Rect(b[1] - 4, b[2], b[1], 170, r.panel[0]);
        c.HLine(b[0], b[1], b[2] - 1, r.snow[4]);
        for (int y = b[2] + 4; y < 166; y += 7)
            for (int x = b[0] + 3; x < b[1] - 6; x += 5)
                if (hash2(float(x), float(y)) < 0.35f) c.Rect(x, y, x + 2, y + 3, r.window[1]);
    }
    c.Rect(148, 132, 172, 170, r.snow[3]);
    c.Rect(166, 132, 172, 170, r.snow[2]);
    c.Rect(155, 118, 165, 132, r.snow[3]);
    c.Disc(160, 113, 6, 6, r.gold[2], r.gold[1]);
    c.PolygonAA({155.5f, 110, 160, 101, 164.5f, 110}, r.gold[2], r.gold[1]);
    c.Disc(158, 111, 1.5f, 2, r.gold[3], r.gold[3]);
    c.Rect(160, 94, 160, 101, r.gold[3]);
    c.HLine(158, 162, 96, r.gold[3]);
    for (int x = 152; x < 170; x += 6) c.Rect(x, 140, x + 2, 146, r.window[0]);
    c.Rect(130, 100, 136, 170, r.panel[0]);
    c.Set(133, 98, r.gold[3]);
    c.Gradient(0, 168, width - 1, height - 1, r.snow, 2.2f, 5);
}

}  // namespace

Indexed draw_title() {
    Canvas c(width, height);
    const Ramps r = MakeRamps(c);
    Town(c, r);
    BigText(c, "ORLEK", 160 - (5 * 6 - 1) * 7 / 2, 16, 7, r.steel, r.outline);
    BigText(c, "OF THE VyrN", 160 - (11 * 6 - 1) * 2 / 2, 84 - 6, 2, r.gold, r.outline);
    BigText(c, "#2", 246, 182 - 18, 2, r.steel, r.outline);
    return c.picture();
}

}  // namespace pictures

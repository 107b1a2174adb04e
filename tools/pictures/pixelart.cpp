/*
 * Rasterises lines, ellipses, polygons and dithered gradients into the palette-indexed picture
 * that Canvas holds. Shapes are drawn in palette indices, so a ramp has to be added with AddRamp
 * before its colours can be used. All drawing ends in Set, which drops pixels outside the picture,
 * so a shape may hang over the border. Later shapes overwrite earlier ones, which makes the order
 * of calls the stacking order.
 */
#include "pixelart.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pictures {

namespace {

constexpr int bayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Fraction of pixel (x, y) inside the shape, from a 4x4 grid of samples.
template <typename Inside>
float Coverage(int x, int y, Inside inside) {
    // Samples sit at the centres of sixteen sub-cells, at offsets 0.125, 0.375, 0.625 and 0.875,
    // so a pixel with eight samples inside gives 8 / 16 = 0.5.
    int n = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) n += inside(x + (i + 0.5f) / 4, y + (j + 0.5f) / 4);
    return n / 16.0f;
}

bool InPolygon(const std::vector<float>& p, float x, float y) {
    bool in = false;
    const std::size_t n = p.size() / 2;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        // Each edge crossed by a ray going right from the point flips the answer. Using the same >
        // test on both ends keeps the parity right where the ray meets a vertex, and skips level
        // edges, so yj - yi is not zero in the division.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

}  // namespace

Canvas::Canvas(int width, int height) {
    picture_.width = width;
    picture_.height = height;
    picture_.pixels.assign(std::size_t(width) * height, 0);
}

Ramp Canvas::AddRamp(std::initializer_list<int> colours) {
    // Checked before anything is written, so a failed call leaves the palette as it was. next_
    // starts at 1, which leaves 255 entries for all ramps together.
    if (next_ + int(colours.size()) > 256) throw std::length_error("palette full");
    Ramp r{next_, int(colours.size())};
    for (int c : colours)
        picture_.palette[next_++] = {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)};
    return r;
}

void Canvas::Set(int x, int y, std::uint8_t c) {
    if (x >= 0 && y >= 0 && x < width() && y < height())
        picture_.pixels[std::size_t(y) * width() + x] = c;
}

std::uint8_t Canvas::Get(int x, int y) const {
    x = std::clamp(x, 0, width() - 1);
    y = std::clamp(y, 0, height() - 1);
    return picture_.pixels[std::size_t(y) * width() + x];
}

void Canvas::Rect(int x0, int y0, int x1, int y1, std::uint8_t c) {
    for (int y = y0; y <= y1; ++y) HLine(x0, x1, y, c);
}

void Canvas::HLine(int x0, int x1, int y, std::uint8_t c) {
    for (int x = x0; x <= x1; ++x) Set(x, y, c);
}

void Canvas::Line(int x0, int y0, int x1, int y1, std::uint8_t c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Set(x0, y0, c);
        if (x0 == x1 && y0 == y1) return;
        // Both tests must use the same e2, so that one pass can step in x, in y or in both. From
        // (0, 0) to (3, 1) err starts at 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void Canvas::Disc(float cx, float cy, float rx, float ry, std::uint8_t c, std::uint8_t edge) {
    auto inside = [&](float x, float y) {
        const float u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1;
    };
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
        for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
            const float k = Coverage(x, y, inside);
            if (k > 0.66f)
                Set(x, y, c);
            else if (k > 0.33f)
                Set(x, y, edge);
        }
}

void Canvas::Polygon(const std::vector<float>& xy, std::uint8_t c) {
    PolygonAA(xy, c, 0);
}

void Canvas::PolygonAA(const std::vector<float>& xy, std::uint8_t c, std::uint8_t edge) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (std::size_t i = 0; i < xy.size(); i += 2) {
        x0 = std::min(x0, xy[i]), x1 = std::max(x1, xy[i]);
        y0 = std::min(y0, xy[i + 1]), y1 = std::max(y1, xy[i + 1]);
    }
    auto inside = [&](float x, float y) { return InPolygon(xy, x, y); };
    for (int y = int(std::floor(y0)); y <= int(y1); ++y)
        for (int x = int(std::floor(x0)); x <= int(x1); ++x) {
            // The centre test decides the fill; only pixels that fail it are sampled for coverage.
            // An edge of 0 turns that second test off, which is how Polygon gets its hard edges.
            if (inside(x + 0.5f, y + 0.5f))
                Set(x, y, c);
            else if (edge && Coverage(x, y, inside) >= 0.3f)
                Set(x, y, edge);
        }
}

std::uint8_t Canvas::Dither(Ramp r, float t, int x, int y) {
    t = std::clamp(t, 0.0f, float(r.size - 1));
    const int base = int(t);
    const float frac = t - base;
    // For t = 2.25, frac * 16 is 4, which beats the cells 0 to 3, so 4 pixels of each 4x4 tile
    // take step 3 and the other 12 take step 2.
    return r[base + (frac * 16 > bayer4[y & 3][x & 3] + 0.5f ? 1 : 0)];
}

void Canvas::Gradient(int x0, int y0, int x1, int y1, Ramp r, float from, float to) {
    for (int y = y0; y <= y1; ++y) {
        // A gradient of one row takes from, since the division would be by zero.
        const float t = y1 == y0 ? from : from + (to - from) * float(y - y0) / float(y1 - y0);
        for (int x = x0; x <= x1; ++x) Set(x, y, Dither(r, t, x, y));
    }
}

}  // namespace pictures

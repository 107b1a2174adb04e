// Drawing indexed pictures the way a pixel artist does: a palette of a few hand-built colour
// ramps, flat shapes in ramp colours, anti-aliasing only where an edge needs it (a pixel that
// a curve or a slope half covers takes the ramp step between the two sides), and dithering
// only inside gradients. No blur, no glow: every pixel is one of the ramps' colours.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "quantize.h"

namespace pictures {

// A run of palette entries from dark to light.
struct Ramp {
    int first = 0, size = 0;
    std::uint8_t operator[](int i) const {
        return std::uint8_t(first + (i < 0 ? 0 : i >= size ? size - 1 : i));
    }
};

class Canvas {
public:
    Canvas(int width, int height);

    // Appends a ramp of the given 0xRRGGBB colours to the palette (entry 0 stays black).
    Ramp AddRamp(std::initializer_list<int> colours);

    int width() const { return picture_.width; }
    int height() const { return picture_.height; }
    void Set(int x, int y, std::uint8_t c);
    std::uint8_t Get(int x, int y) const;

    void Rect(int x0, int y0, int x1, int y1, std::uint8_t c);  // inclusive corners
    void HLine(int x0, int x1, int y, std::uint8_t c);
    void Line(int x0, int y0, int x1, int y1, std::uint8_t c);

    // A filled ellipse. Pixels its edge cuts between a third and two thirds take `edge`; pass
    // the same colour for a hard edge.
    void Disc(float cx, float cy, float rx, float ry, std::uint8_t c, std::uint8_t edge);

    // A filled polygon (even-odd rule), hard edged; pixels whose centres lie inside are drawn.
    void Polygon(const std::vector<float>& xy, std::uint8_t c);
    // The same, with the pixels a sloped edge half covers (outside the shape) in `edge`.
    void PolygonAA(const std::vector<float>& xy, std::uint8_t c, std::uint8_t edge);

    // Fills rows y0..y1 of columns x0..x1 with a vertical gradient through the ramp from step
    // `from` at y0 to step `to` at y1, with a 4x4 ordered dither between neighbouring steps.
    void Gradient(int x0, int y0, int x1, int y1, Ramp r, float from, float to);

    // Dithered pick of a ramp step for a fractional position t (0 .. size-1) at pixel (x, y).
    static std::uint8_t Dither(Ramp r, float t, int x, int y);

    const Indexed& picture() const { return picture_; }

private:
    Indexed picture_;
    int next_ = 1;
};

}  // namespace pictures

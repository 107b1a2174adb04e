// Each style is a small pixel rule applied to the letters, digits and signs of a font (not to
// the symbols at 0-31 and 127 nor to the drawing characters), so that the three screen fonts
// look different at a glance while every letter stays the source's letter.
#include "styles.h"

#include <cstdint>
#include <stdexcept>

namespace fonts {
namespace {

struct Metrics {
    int code = 0;
    int baseline = 0;  // the bottom row of the capitals
};

bool IsRestyled(int code) {
    return (code >= 33 && code <= 126) || (code >= 128 && code <= 175) ||
           (code >= 224 && code <= 239);
}

// Burning: bold italic letters whose tops lick upwards in flame tongues. The upper half of
// the capitals leans one pixel to the right and every stroke is doubled to the left wherever
// that keeps a gap open, so that the letters stay inside their eight columns. Tongue heights
// follow a short irregular pattern along the edge (shifted per code so that neighbouring
// letters do not burn alike); lower edges stay as they are, so that accents and x-height
// letters keep their shapes.
constexpr int flame_line = 4;  // only edges at or above this row are cap or ascender tops
constexpr int tongue[5] = {2, 0, 1, 2, 1};

Glyph Slanted(const Glyph& g, const Metrics& m) {
    Glyph out = g;
    for (int y = 0; y <= m.baseline - 5; ++y)
        if (!(g[y] & 1)) out[y] = std::uint8_t(g[y] >> 1);
    return out;
}

Glyph Emboldened(const Glyph& g) {
    Glyph out = g;
    for (int y = 0; y < glyph_rows; ++y)
        for (int x = 1; x < 8; ++x)
            if (Pixel(g, x, y) && !Pixel(g, x - 2, y)) SetPixel(out, x - 1, y);
    return out;
}

Glyph Burning(const Glyph& source, const Metrics& m) {
    const Glyph g = Emboldened(Slanted(source, m));
    Glyph out = g;
    for (int x = 0; x < 8; ++x)
        for (int y = 1; y <= flame_line; ++y) {
            if (!Pixel(g, x, y) || Pixel(g, x, y - 1)) continue;
            const int height = tongue[(x + m.code) % 5];
            for (int k = 1; k <= height && y - k >= 0; ++k) SetPixel(out, x, y - k);
        }
    return out;
}

// Medieval: thin strokes with serifs. A stem of three pixels or more that stands on the
// baseline gets a foot on both sides; a stem that starts at the glyph's top row gets a flag
// to the upper left, like a pen stroke begun with a hook.
int TopRow(const Glyph& g) {
    for (int y = 0; y < glyph_rows; ++y)
        if (g[y]) return y;
    return glyph_rows;
}

Glyph Medieval(const Glyph& g, const Metrics& m) {
    Glyph out = g;
    const int top = TopRow(g);
    for (int x = 0; x < 8; ++x) {
        const int y = m.baseline;
        if (Pixel(g, x, y) && Pixel(g, x, y - 1) && Pixel(g, x, y - 2) && !Pixel(g, x, y + 1) &&
            !Pixel(g, x - 1, y) && !Pixel(g, x + 1, y)) {
            if (!Pixel(g, x - 2, y)) SetPixel(out, x - 1, y);
            if (!Pixel(g, x + 2, y)) SetPixel(out, x + 1, y);
        }
        if (top > 0 && top < glyph_rows && Pixel(g, x, top) && Pixel(g, x, top + 1) &&
            Pixel(g, x, top + 2) && !Pixel(g, x - 1, top) && !Pixel(g, x - 1, top + 1))
            SetPixel(out, x - 1, top - 1);
    }
    return out;
}

// Broadway: art-deco capitals. Lowercase letters become small capitals (the capital squeezed
// into the x-height, so that a line of text reads as one even band), and every vertical run
// of three or more pixels is widened by one pixel to the right, unless that would close the
// gap to the next stroke, for the heavy stems against hairline bars of the style.
Glyph SmallCapital(const Glyph& capital, const Metrics& m) {
    Glyph out{};
    const int cap_top = m.baseline - 9, x_top = m.baseline - 6;  // 10 rows into 7
    for (int y = x_top; y <= m.baseline; ++y) {
        const int from = cap_top + (y - x_top) * 10 / 7, to = cap_top + (y - x_top + 1) * 10 / 7;
        for (int s = from; s < to; ++s) out[y] |= capital[s];
    }
    return out;
}

Glyph Broadway(const Glyph& g, const Metrics&) {
    Glyph out = g;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < glyph_rows; ++y) {
            if (!Pixel(g, x, y)) continue;
            int top = y, bottom = y;
            while (Pixel(g, x, top - 1)) --top;
            while (Pixel(g, x, bottom + 1)) ++bottom;
            if (bottom - top < 2 || Pixel(g, x + 1, y) || Pixel(g, x + 2, y)) continue;
            SetPixel(out, x + 1, y);
        }
    return out;
}

}  // namespace

void ApplyStyle(const std::string& style, Font& font, const std::vector<bool>& from_source) {
    Glyph (*rule)(const Glyph&, const Metrics&) = nullptr;
    if (style == "burning")
        rule = Burning;
    else if (style == "medieval")
        rule = Medieval;
    else if (style == "broadway")
        rule = Broadway;
    else if (style != "plain")
        throw std::runtime_error("unknown style " + style);
    if (!rule) return;
    Metrics m;
    for (int y = 0; y < glyph_rows; ++y)
        if (font['H'][y]) m.baseline = y;
    if (rule == Broadway)
        for (int c = 'a'; c <= 'z'; ++c)
            if (from_source[c] && from_source[c - 32]) font[c] = SmallCapital(font[c - 32], m);
    for (int c = 0; c < 256; ++c) {
        m.code = c;
        if (from_source[c] && IsRestyled(c)) font[c] = rule(font[c], m);
    }
}

}  // namespace fonts

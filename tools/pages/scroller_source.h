// Readers of the scroller's editable sources: the palette as ramps between colour stops, and
// the glyph fonts as '#' bitmaps on a coarse grid that is blown up, shaded and shadowed into
// the glyph records the scroller draws from (code, width, height, then the pixels column by
// column, each column top to bottom; codes 32 to 255 in order, empty records for the rest).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace scroller_source {

using Bytes = std::vector<std::uint8_t>;

// Both ends are included, so ParseFont writes 224 records and refuses glyph names with codes below
// 32.
constexpr int first_code = 32;
constexpr int last_code = 255;

// Cuts at the first '#', wherever it stands. ParseFont takes out glyph names and bitmap rows
// before it calls this, as both may contain a '#'.
inline std::string StripComment(const std::string& line) {
    const auto hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

// "stop INDEX R G B": the registers between two stops get a straight ramp.
inline Bytes ParsePalette(std::istream& in) {
    // Registers below the first stop and above the last keep 0, which is black.
    Bytes pal(768, 0);
    int last = -1;
    std::array<int, 3> last_rgb{};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(StripComment(line));
        std::string key;
        if (!(words >> key)) continue;
        int index, r, g, b;
        // Stops must come in strictly rising order, which also keeps the span below at 1 or more.
        // Levels end at 63 because the VGA palette registers hold six bits per channel.
        if (key != "stop" || !(words >> index >> r >> g >> b) || index < 0 || index > 255 ||
            index <= last || r < 0 || r > 63 || g < 0 || g > 63 || b < 0 || b > 63)
            throw std::runtime_error("bad palette line: " + line);
        const std::array<int, 3> rgb{r, g, b};
        // The first stop has nothing to ramp from and sets its own register only; later ones start
        // just after the stop before.
        const int from = last < 0 ? index : last + 1;
        for (int i = from; i <= index; ++i) {
            for (int k = 0; k < 3; ++k) {
                // From stop 10 with red 0 to stop 14 with red 40 the span is 4, so registers 11 to
                // 14 get 10, 20, 30 and 40: the ramp lands exactly on the new stop.
                const int span = index - last;
                const int v =
                    last < 0 ? rgb[k] : last_rgb[k] + (rgb[k] - last_rgb[k]) * (i - last) / span;
                pal[i * 3 + k] = static_cast<std::uint8_t>(v);
            }
        }
        last = index;
        last_rgb = rgb;
    }
    return pal;
}

// One style serves all glyphs of a font. The gradient, shadow and highlight values are palette
// indices.
struct FontStyle {
    int width = 0, height = 0;   // glyph size in pixels
    int grid_w = 0, grid_h = 0;  // design grid in cells
    int cell_w = 0, cell_h = 0;  // pixels per cell
    int top = 0;                 // first pixel row of the design
    int gradient_first = 0, gradient_last = 0;
    int shadow = 0, highlight = 0;
};

// Marks the whole design in an ink map first, because a pixel's shade depends on its neighbours.
// Expects grid_h rows of grid_w characters, which ParseFont has checked.
inline Bytes RenderGlyph(const FontStyle& s, const std::vector<std::string>& rows) {
    std::vector<bool> ink(s.width * s.height, false);
    // Positions outside the glyph count as blank, so edge pixels need no special case.
    auto inked = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < s.width && y < s.height && ink[y * s.width + x];
    };
    for (int gy = 0; gy < s.grid_h; ++gy)
        for (int gx = 0; gx < s.grid_w; ++gx)
            if (rows[gy][gx] == '#')
                for (int y = 0; y < s.cell_h; ++y)
                    for (int x = 0; x < s.cell_w; ++x)
                        ink[(s.top + gy * s.cell_h + y) * s.width + gx * s.cell_w + x] = true;
    // The ramp runs over the full glyph height, so equal rows match from letter to letter. With
    // height 30 and a gradient from 16 to 23, steps is 8: row 15 gets 20 and row 29 gets 23.
    const int steps = s.gradient_last - s.gradient_first + 1;
    Bytes pixels(s.width * s.height, 0);
    for (int x = 0; x < s.width; ++x) {
        for (int y = 0; y < s.height; ++y) {
            // Ink without ink above it is a top edge and takes the highlight. Pixels that are
            // neither ink nor shadow stay 0, which the preview leaves undrawn.
            std::uint8_t v = 0;
            if (inked(x, y))
                v = inked(x, y - 1) ? s.gradient_first + y * steps / s.height : s.highlight;
            else if (inked(x - 1, y - 1))
                v = s.shadow;
            pixels[x * s.height + y] = v;  // column by column
        }
    }
    return pixels;
}

inline Bytes ParseFont(std::istream& in) {
    FontStyle s;
    std::map<int, std::vector<std::string>> glyphs;
    int current = -1;
    std::string line;
    while (std::getline(in, line)) {
        // Names and rows are measured exactly, so the CR of a DOS line end must go first.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("= ", 0) == 0) {
            const std::string name = line.substr(2);
            // The cast keeps codes above 127 positive, so only a name of the wrong length gives
            // -1.
            current = name == "space"    ? ' '
                      : name.size() == 1 ? static_cast<std::uint8_t>(name[0])
                                         : -1;
            if (current < first_code || glyphs.count(current))
                throw std::runtime_error("bad or repeated glyph: " + line);
            // Makes the entry at once, so a repeat is noticed even if the first glyph had no rows
            // yet.
            glyphs[current];
            continue;
        }
        // Once a glyph is open, a line starting with '#' is a bitmap row, so a comment there needs
        // a space in front. The grid line must come before the first row, as widths are checked on
        // reading.
        if (current >= 0 && !line.empty() && (line[0] == '.' || line[0] == '#')) {
            if (static_cast<int>(line.size()) != s.grid_w)
                throw std::runtime_error("glyph row of wrong width: " + line);
            glyphs[current].push_back(line);
            continue;
        }
        std::istringstream words(StripComment(line));
        std::string key;
        if (!(words >> key)) continue;
        if (key == "width")
            words >> s.width;
        else if (key == "height")
            words >> s.height;
        else if (key == "grid")
            words >> s.grid_w >> s.grid_h;
        else if (key == "cell")
            words >> s.cell_w >> s.cell_h;
        else if (key == "top")
            words >> s.top;
        else if (key == "gradient")
            words >> s.gradient_first >> s.gradient_last;
        else if (key == "shadow")
            words >> s.shadow;
        else if (key == "highlight")
            words >> s.highlight;
        else
            throw std::runtime_error("unknown font line: " + line);
    }
    // The shadow falls one pixel right of and below the design.
    if (s.grid_w * s.cell_w + 1 > s.width || s.top + s.grid_h * s.cell_h + 1 > s.height)
        throw std::runtime_error("design grid does not fit the glyph");
    Bytes font;
    for (int code = first_code; code <= last_code; ++code) {
        font.push_back(static_cast<std::uint8_t>(code));
        const auto g = glyphs.find(code);
        if (g == glyphs.end()) {
            // A reader steps over a record by 3 + width * height bytes, so zero sizes make this
            // one just three bytes long. A space without a glyph of its own would thus have no
            // width.
            font.push_back(0);
            font.push_back(0);
            continue;
        }
        // Only now is the row count final; RenderGlyph indexes the rows by the grid and relies on
        // it.
        if (static_cast<int>(g->second.size()) != s.grid_h)
            throw std::runtime_error(std::string("glyph of wrong height: ") + char(code));
        font.push_back(static_cast<std::uint8_t>(s.width));
        font.push_back(static_cast<std::uint8_t>(s.height));
        const Bytes pixels = RenderGlyph(s, g->second);
        font.insert(font.end(), pixels.begin(), pixels.end());
    }
    return font;
}

}  // namespace scroller_source

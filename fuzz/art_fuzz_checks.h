// What every art loader's harness checks of a canvas it was given: whole rows within the
// limits, a font as large as it says, and that its first and last rows draw.
#pragma once

#include <cstdlib>
#include <string>

#include "viewer/binary_art.h"
#include "viewer/draw.h"

namespace art_fuzz {

inline void Check(bool ok, const viewer::Canvas& c, const std::string& why) {
    if (!ok) {
        if (why.empty() || why.find('\n') != std::string::npos) std::abort();
        return;
    }
    if (c.width < 1 || c.width > viewer::max_art_columns) std::abort();
    if (c.cells.size() % std::size_t(c.width) != 0 || c.Rows() < 1) std::abort();
    if (c.Rows() > viewer::max_art_rows || c.cells.size() > viewer::max_art_cells) std::abort();
    if (c.font) {
        const viewer::ArtFont& f = *c.font;
        if (f.height < 1 || f.height > 32 || (f.glyphs != 256 && f.glyphs != 512)) std::abort();
        if (f.bits.size() != std::size_t(f.glyphs * f.height)) std::abort();
    }
    // Drawing every row of a tall canvas is slow without finding more: its first and last.
    viewer::DrawSettings s;
    s.dots = 9;
    viewer::Look look = viewer::LookOf(c, s);
    for (int row : {0, c.Rows() - 1}) {
        viewer::Pixels p = viewer::DrawRows(c, look, row, 1);
        if (p.data.size() !=
            std::size_t(p.width) * std::size_t(p.height) * std::size_t(p.BytesPerPixel()))
            std::abort();
        if (p.indexed)
            for (std::uint8_t v : p.data)
                if (v >= p.palette.size()) std::abort();
    }
}

// Runs `load` on the bytes, with no SAUCE and with the width a caller may give.
template <typename Load>
void Run(const std::uint8_t* data, std::size_t size, Load load) {
    viewer::Bytes bytes(data, size);
    for (int columns : {0, 1 + (size > 0 ? data[0] : 0)}) {
        viewer::LoadContext context;
        context.columns = columns;
        viewer::Canvas canvas;
        std::string why;
        bool ok = load(bytes, context, canvas, why);
        Check(ok, canvas, why);
    }
}

}  // namespace art_fuzz

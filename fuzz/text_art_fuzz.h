// What the harnesses of text art check: fed byte by byte at a width the bytes choose, the
// cursor stays on the canvas, the canvas within the row limit, and the picture is one that
// draws (art_fuzz::Check).
#pragma once

#include <cstdlib>

#include "art_fuzz_checks.h"
#include "viewer/text_art.h"

namespace text_art_fuzz {

inline void Run(const std::uint8_t* data, std::size_t size, viewer::TextRules rules) {
    for (int width : {80, size > 0 ? 1 + data[0] % 200 : 1}) {
        viewer::TextArt art;
        int music = 0;
        art.on_music = [&](std::string_view tune) {
            if (tune.empty()) std::abort();
            ++music;
        };
        viewer::StartTextArt(art, width, rules);
        for (std::size_t i = 0; i < size && !art.too_tall; ++i) {
            viewer::FeedTextArt(art, data[i]);
            if (art.col < 0 || art.col >= art.canvas.width || art.row < 0 ||
                art.row > viewer::max_art_rows || art.canvas.Rows() > viewer::max_art_rows)
                std::abort();
        }
        viewer::FinishTextArt(art);
        if (art.too_tall) continue;
        art_fuzz::Check(true, viewer::TextArtPicture(art), "");
    }
}

}  // namespace text_art_fuzz

// libFuzzer harness for orlek-view's reading of a file: any bytes as each kind of text art
// (ANSI, AVATAR, PCBoard) on a canvas, and as the kind their SAUCE record names. The
// SAUCE reader must stay inside the file, the picture must be whole rows of its width, no
// taller than the limit, and the cursor must stay on the canvas.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "viewer/output.h"
#include "viewer/picture.h"
#include "viewer/text_art.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    for (std::optional<viewer::Kind> kind :
         {std::optional<viewer::Kind>(), std::optional(viewer::Kind::ansi),
          std::optional(viewer::Kind::avatar), std::optional(viewer::Kind::pcboard)}) {
        viewer::ArtFile art = viewer::ArtFromBytes("fuzz.ans", bytes, kind);
        if (art.sauce && art.sauce->content_bytes > size) std::abort();
        viewer::Canvas picture;
        std::string why;
        if (!viewer::ReadCells(art, 0, why) || !viewer::ReadArt(art, picture, why)) {
            if (why.empty()) std::abort();
            continue;
        }
        if (picture.width < 1 || picture.cells.size() % std::size_t(picture.width) != 0 ||
            picture.Rows() < 1 || picture.Rows() > viewer::max_art_rows)
            std::abort();
        viewer::CanvasText(picture, 437);
    }
    // The reader fed byte by byte, its cursor checked after every byte.
    for (viewer::TextRules rules :
         {viewer::TextRules::ansi, viewer::TextRules::avatar, viewer::TextRules::pcboard}) {
        viewer::TextArt art;
        viewer::StartTextArt(art, size > 0 ? 1 + data[0] % 160 : 80, rules);
        for (std::size_t i = 0; i < size && !art.too_tall; ++i) {
            viewer::FeedTextArt(art, data[i]);
            if (art.col < 0 || art.col >= art.canvas.width || art.row < 0 ||
                art.row > viewer::max_art_rows || art.canvas.Rows() > viewer::max_art_rows)
                std::abort();
        }
        viewer::FinishTextArt(art);
    }
    return 0;
}

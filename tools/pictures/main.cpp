// pictures NAME OUTPUT [PREVIEW.png]: makes one of the magazine's pictures. chamber and spirit
// are rendered and become 640x480 GIFs for the gallery; scehne is drawn by hand as a pixel map,
// and so is the intro picture, title, which becomes the 320x200 intro PCX.
#include <cstdio>
#include <string>

#include "pixmap.h"
#include "scenes.h"
#include "writers.h"

using namespace pictures;

namespace {

// The drawn pictures come with their own palettes and are not quantised.
Indexed Drawn(const char* file) {
    return ReadPixmapFile(std::string(PICTURES_SOURCE_DIR) + "/" + file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: pictures chamber|scehne|spirit|title OUTPUT [PREVIEW.png]\n");
        return 2;
    }
    const std::string name = argv[1], out = argv[2];
    QuantizeOptions q;
    bool interlaced = false;
    Indexed picture;
    try {
        if (name == "scehne") {
            picture = Drawn("scehne.pix");
            interlaced = true;
        } else if (name == "chamber") {
            q.dither = 5;
            picture = quantize(render_chamber(), q);
        } else if (name == "spirit") {
            q.dither = 6;
            picture = quantize(render_spirit(), q);
            interlaced = true;
        } else if (name == "title") {
            picture = Drawn("intro.pix");
        } else {
            std::fprintf(stderr, "pictures: unknown picture %s\n", name.c_str());
            return 2;
        }
    } catch (const PixmapError& e) {
        std::fprintf(stderr, "pictures: %s\n", e.what());
        return 1;
    }
    bool ok = name == "title" ? write_pcx(out, picture) : write_gif(out, picture, interlaced);
    if (ok && argc == 4) ok = write_png(argv[3], picture, name == "title" ? 2 : 1);
    if (!ok) std::fprintf(stderr, "pictures: cannot write %s\n", out.c_str());
    return ok ? 0 : 1;
}

// pictures NAME OUTPUT [PREVIEW.png]: renders one of the magazine's pictures. chamber, scehne
// and spirit become 640x480 GIFs for the gallery; title becomes the 320x200 intro PCX.
#include <cstdio>
#include <string>

#include "scenes.h"
#include "writers.h"

using namespace pictures;

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: pictures chamber|scehne|spirit|title OUTPUT [PREVIEW.png]\n");
        return 2;
    }
    const std::string name = argv[1], out = argv[2];
    Image image(0, 0);
    QuantizeOptions q;
    bool interlaced = false;
    bool drawn = false;  // pixel art comes with its own palette and is not quantised
    Indexed picture;
    if (name == "scehne") {
        picture = draw_scehne();
        drawn = true;
        interlaced = true;
    } else if (name == "chamber") {
        image = render_chamber();
        q.dither = 5;
    } else if (name == "spirit") {
        image = render_spirit();
        q.dither = 7;
        interlaced = true;
    } else if (name == "title") {
        picture = draw_title();
        drawn = true;
    } else {
        std::fprintf(stderr, "pictures: unknown picture %s\n", name.c_str());
        return 2;
    }
    if (!drawn) picture = quantize(image, q);
    bool ok = name == "title" ? write_pcx(out, picture) : write_gif(out, picture, interlaced);
    if (ok && argc == 4) ok = write_png(argv[3], picture, name == "title" ? 2 : 1);
    if (!ok) std::fprintf(stderr, "pictures: cannot write %s\n", out.c_str());
    return ok ? 0 : 1;
}

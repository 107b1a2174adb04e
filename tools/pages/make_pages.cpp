// make_pages OUT.bin PAGE.ans...: converts each ANSI art page into an 80x25 text screen and
// writes the screens one after the other, 4000 bytes each, as the page viewer reads them. The
// pages are read as an ANSI editor saved them, SAUCE record and all; a record that gives the
// art another width than the screen's is refused, as the page would come out torn.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "ansi_screen.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_pages OUT.bin PAGE.ans...\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "make_pages: cannot read %s\n", argv[i]);
            return 1;
        }
        const std::string file((std::istreambuf_iterator<char>(in)), {});
        pages::Sauce sauce;
        pages::ArtOf(file, &sauce);
        if (sauce.width != 0 && sauce.width != pages::screen_cols) {
            std::fprintf(stderr, "make_pages: %s is %d columns wide, the screen %d\n", argv[i],
                         sauce.width, pages::screen_cols);
            return 1;
        }
        const pages::Screen screen = pages::AnsiToScreen(file);
        out.write(reinterpret_cast<const char*>(screen.data()), screen.size());
    }
    return out.good() ? 0 : 1;
}

// make_pages OUT.bin PAGE.ans...: converts each ANSI art page into an 80x25 text screen and
// writes the screens one after the other, 4000 bytes each, as the page viewer reads them.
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
        const std::string art((std::istreambuf_iterator<char>(in)), {});
        const pages::Screen screen = pages::AnsiToScreen(art);
        out.write(reinterpret_cast<const char*>(screen.data()), screen.size());
    }
    return out.good() ? 0 : 1;
}

// make_scroller palette|font SOURCE.txt OUT.bin: builds the end scroller's palette or one of
// its glyph fonts from the editable text sources in assets/scroller/.
#include <cstdio>
#include <fstream>
#include <string>

#include "scroller_source.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_scroller palette|font SOURCE.txt OUT.bin\n");
        return 2;
    }
    const std::string kind = argv[1];
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "make_scroller: cannot read %s\n", argv[2]);
        return 1;
    }
    try {
        const auto bytes =
            kind == "palette" ? scroller_source::ParsePalette(in) : scroller_source::ParseFont(in);
        std::ofstream out(argv[3], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return out.good() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_scroller: %s: %s\n", argv[2], e.what());
        return 1;
    }
}

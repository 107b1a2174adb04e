// make_s3m SOURCE.txt OUTPUT.s3m: composes a module from its text source (see song.h).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "s3m_writer.h"
#include "song.h"

// Reads the whole source into memory, parses and serialises it, and opens the output after both
// have succeeded, so a source with an error leaves an existing output file as it was. Bad usage
// exits with 2; an unreadable source, a rejected song or a failed write exits with 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_s3m SOURCE.txt OUTPUT.s3m\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "make_s3m: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    try {
        const auto bytes = s3m::Write(tune::ParseSong(text));
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "make_s3m: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}

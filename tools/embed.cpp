// embed INPUT OUTPUT.cpp SYMBOL: writes a C++ file that defines assets::SYMBOL[] with the
// bytes of INPUT and assets::SYMBOL_size with their count.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

// Loads the whole input before opening the output, then prints each byte as a decimal element;
// wrong usage returns 2, an unopenable file 1.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: embed INPUT OUTPUT.cpp SYMBOL\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "embed: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "embed: cannot write %s\n", argv[2]);
        return 1;
    }
    const char* sym = argv[3];
    std::fprintf(out, "#include <cstddef>\n#include <cstdint>\nnamespace assets {\n");
    // Declaring them extern first gives these constants external linkage, which a namespace-scope
    // const lacks by default.
    std::fprintf(out, "extern const std::uint8_t %s[];\nextern const std::size_t %s_size;\n", sym,
                 sym);
    std::fprintf(out, "alignas(4) const std::uint8_t %s[] = {", sym);
    for (size_t i = 0; i < bytes.size(); ++i)
        std::fprintf(out, "%s%u,", i % 24 ? "" : "\n", bytes[i]);
    // An array cannot have zero elements, so empty input stores one 0 while the size stays 0.
    if (bytes.empty()) std::fprintf(out, "0");
    std::fprintf(out, "\n};\nconst std::size_t %s_size = %zu;\n}\n", sym, bytes.size());
    // Buffered output may fail only here.
    return std::fclose(out) == 0 ? 0 : 1;
}

// PNG files for the browser build, which has no libpng or zlib: the image data goes into
// stored (uncompressed) deflate blocks. The files are larger but read the same everywhere.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/shot.h"

namespace frontend {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Works a byte at a time from a table of 256 remainders, built on the first call and kept. Empty
// input gives 0, since the start value and the final inversion cancel.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Most significant byte first, as PNG fields and the zlib checksum need; the WAV writer's Put32
// runs the other way.
void Put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// The CRC covers the type and the data but not the length, so `start` is taken after the length is
// written. It is an index because the inserts may move the buffer.
void Chunk(Bytes& out, const char* type, const Bytes& data) {
    Put32(out, std::uint32_t(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks.
Bytes Stored(const Bytes& raw) {
    Bytes z = {0x78, 0x01};
    constexpr std::size_t max_block = 65535;
    std::size_t at = 0;
    // The body runs once even for empty input, as the stream needs a block marked last.
    do {
        std::size_t n = std::min(max_block, raw.size() - at);
        bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        // Length, then its complement, both low byte first. 70000 bytes make blocks of 65535 and
        // 4465 (0x1171); the second is written 71 11 8E EE.
        z.push_back(std::uint8_t(n));
        z.push_back(std::uint8_t(n >> 8));
        z.push_back(std::uint8_t(~n));
        z.push_back(std::uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 of the raw bytes, without the block headers. Reducing at each step keeps both sums
    // within 16 bits.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    return z;
}

}  // namespace

bool WritePng(const std::string& path, const Image& image, Existing existing) {
    Bytes raw;
    raw.reserve(std::size_t(image.height) * (std::size_t(image.width) * 4 + 1));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // no filter
        // Pixels are copied as they lie in memory, so their bytes must already run R, G, B, A.
        auto* row =
            reinterpret_cast<const std::uint8_t*>(&image.pixels[std::size_t(y) * image.width]);
        raw.insert(raw.end(), row, row + std::size_t(image.width) * 4);
    }
    Bytes header;
    Put32(header, std::uint32_t(image.width));
    Put32(header, std::uint32_t(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", Stored(raw));
    Chunk(png, "IEND", {});
    std::FILE* f = CreateOutputFile(path, existing);
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes first so that the file is closed even after a short write; it can also report
    // buffered data that failed to reach the disk.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(path.c_str());  // half a picture is none
    return ok;
}

}  // namespace frontend

#include "placeholders.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace datafile {

namespace {

void Put16(Bytes& out, std::size_t at, unsigned v) {
    out[at] = std::uint8_t(v);
    out[at + 1] = std::uint8_t(v >> 8);
}

void Put32(Bytes& out, std::size_t at, std::uint32_t v) {
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

// One empty pattern played once and one instrument without sample data: the module loads
// and plays silence. (Players take nothing much shorter than this for a module.)
Bytes SilentModule() {
    constexpr std::size_t instrument_at = 112, pattern_at = 208;  // on 16-byte paragraphs
    Bytes m(pattern_at + 2 + 64, 0);
    const char title[] = "placeholder tune";
    std::memcpy(m.data(), title, sizeof title - 1);
    m[28] = 0x1A;
    m[29] = 16;       // module type: Scream Tracker 3
    Put16(m, 32, 2);  // orders: pattern 0, then the end mark
    Put16(m, 34, 1);  // instruments
    Put16(m, 36, 1);  // patterns
    Put16(m, 40, 0x1320);
    Put16(m, 42, 2);  // samples unsigned
    std::memcpy(&m[44], "SCRM", 4);
    m[48] = 64;    // global volume
    m[49] = 6;     // speed
    m[50] = 125;   // tempo
    m[51] = 0xB0;  // stereo, master volume 48
    m[52] = 16;
    std::memset(&m[64], 255, 32);  // channels: two in use, the rest off
    m[64] = 0;
    m[65] = 8;
    m[96] = 0;
    m[97] = 255;
    Put16(m, 98, instrument_at / 16);
    Put16(m, 100, pattern_at / 16);
    m[instrument_at] = 1;  // a sample instrument, of no samples
    const char sample[] = "silence";
    std::memcpy(&m[instrument_at + 48], sample, sizeof sample - 1);
    m[instrument_at + 28] = 64;
    Put32(m, instrument_at + 32, 8363);
    std::memcpy(&m[instrument_at + 76], "SCRS", 4);
    Put16(m, pattern_at, 2 + 64);  // packed size counts its own two bytes; 64 empty rows
    return m;
}

// LZW with 8-bit roots, sent as plain 9-bit codes: a clear code before the table would need
// wider codes keeps every decoder's code size at 9.
Bytes PlainLzw(const Bytes& pixels) {
    constexpr unsigned clear = 256, end = 257, run = 250;
    Bytes packed;
    std::uint32_t acc = 0;
    int bits = 0;
    auto code = [&](unsigned c) {
        acc |= c << bits;
        for (bits += 9; bits >= 8; bits -= 8, acc >>= 8) packed.push_back(std::uint8_t(acc));
    };
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % run == 0) code(clear);
        code(pixels[i]);
    }
    code(end);
    if (bits > 0) packed.push_back(std::uint8_t(acc));
    Bytes blocks;
    for (std::size_t i = 0; i < packed.size(); i += 255) {
        std::size_t n = std::min<std::size_t>(255, packed.size() - i);
        blocks.push_back(std::uint8_t(n));
        blocks.insert(blocks.end(), packed.begin() + i, packed.begin() + i + n);
    }
    blocks.push_back(0);
    return blocks;
}

// Diagonal bands over a colour ramp; the name picks the ramp so the three pictures differ.
Bytes BandPicture(std::string_view name) {
    constexpr int w = 160, h = 120;
    Bytes g(13 + 768 + 10, 0);
    std::memcpy(g.data(), "GIF87a", 6);
    Put16(g, 6, w);
    Put16(g, 8, h);
    g[10] = 0xF7;  // global colour table of 256 entries
    unsigned tint = unsigned(name.size() ? name[0] : 0) % 3;
    for (int i = 0; i < 256; ++i) {
        std::uint8_t ramp = std::uint8_t(i), low = std::uint8_t(i / 4);
        g[13 + i * 3 + 0] = tint == 0 ? ramp : low;
        g[13 + i * 3 + 1] = tint == 1 ? ramp : low;
        g[13 + i * 3 + 2] = tint == 2 ? ramp : low;
    }
    g[781] = ',';
    Put16(g, 786, w);
    Put16(g, 788, h);
    g.push_back(8);  // LZW minimum code size
    Bytes pixels(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[y * w + x] = std::uint8_t((x + y) * 2);
    Bytes data = PlainLzw(pixels);
    g.insert(g.end(), data.begin(), data.end());
    g.push_back(';');
    return g;
}

}  // namespace

Bytes PlaceholderItem(std::string_view name) {
    if (name.ends_with(".s3m")) return SilentModule();
    return BandPicture(name);
}

Bytes GeneratedItem(std::string_view name, std::size_t size) {
    std::uint64_t state = 0x9E3779B97F4A7C15ull ^ size;
    for (char c : name) state = state * 131 + std::uint8_t(c);
    Bytes out(size);
    for (auto& b : out) {  // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        b = std::uint8_t(z ^ (z >> 31));
    }
    return out;
}

}  // namespace datafile

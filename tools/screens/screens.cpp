// screens SOURCE OUTPUT [--preview PNG FONT.psf.gz [--dac N=R,G,B]...]
//
// Reads an editable screen source (see screen_source.h), writes its crunched form to OUTPUT,
// and checks that the crunched bytes decode back to the source cells. With --preview it also
// renders the decoded screen as a 640x400 PNG with a console font, for looking at the art;
// --dac overrides a palette entry (6-bit components) the way the magazine recolours it.
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "crunch_encoder.h"
#include "screen/crunched.h"
#include "screen_source.h"

namespace {

struct Font {
    int height = 0;
    std::vector<std::uint8_t> glyphs;  // height bytes per glyph, 8 pixels wide
    std::map<char32_t, int> by_unicode;
};

bool ReadGz(const char* path, std::vector<std::uint8_t>& bytes) {
    gzFile f = gzopen(path, "rb");
    if (!f) return false;
    std::uint8_t buf[65536];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    gzclose(f);
    return n == 0;
}

// Reads a PSF1 or PSF2 console font with its Unicode table.
bool LoadFont(const char* path, Font& font) {
    std::vector<std::uint8_t> b;
    if (!ReadGz(path, b) || b.size() < 4) return false;
    std::size_t count, size, pos;
    bool psf2 = b[0] == 0x72 && b[1] == 0xB5 && b[2] == 0x4A && b[3] == 0x86;
    bool has_table;
    auto u32 = [&](std::size_t at) {
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
    };
    if (psf2) {
        if (b.size() < 32 || u32(28) != 8) return false;  // 8 pixels wide only
        pos = u32(8);
        has_table = u32(12) & 1;
        count = u32(16);
        size = u32(20);
        font.height = static_cast<int>(u32(24));
    } else if (b[0] == 0x36 && b[1] == 0x04) {
        count = b[2] & 1 ? 512 : 256;
        has_table = b[2] & 6;
        size = b[3];
        font.height = b[3];
        pos = 4;
    } else {
        return false;
    }
    if (b.size() < pos + count * size) return false;
    font.glyphs.assign(b.begin() + pos, b.begin() + pos + count * size);
    pos += count * size;
    for (std::size_t g = 0; has_table && g < count && pos < b.size(); ++g) {
        bool sequence = false;
        while (pos < b.size()) {
            if (psf2) {
                if (b[pos] == 0xFF) {
                    ++pos;
                    break;
                }
                if (b[pos] == 0xFE) {
                    sequence = true;
                    ++pos;
                    continue;
                }
                std::string one(1, static_cast<char>(b[pos++]));
                while (pos < b.size() && (b[pos] & 0xC0) == 0x80)
                    one += static_cast<char>(b[pos++]);
                std::vector<char32_t> u;
                if (!sequence && screens::DecodeUtf8(one, u) && u.size() == 1)
                    font.by_unicode.emplace(u[0], static_cast<int>(g));
            } else {
                if (pos + 1 >= b.size()) {
                    pos = b.size();
                    break;
                }
                const unsigned v = b[pos] | b[pos + 1] << 8;
                pos += 2;
                if (v == 0xFFFF) break;
                if (v == 0xFFFE)
                    sequence = true;
                else if (!sequence)
                    font.by_unicode.emplace(v, static_cast<int>(g));
            }
        }
    }
    return true;
}

// The VGA text palette, 6-bit components.
std::array<std::array<int, 3>, 16> TextPalette() {
    return {{{0, 0, 0},
             {0, 0, 42},
             {0, 42, 0},
             {0, 42, 42},
             {42, 0, 0},
             {42, 0, 42},
             {42, 21, 0},
             {42, 42, 42},
             {21, 21, 21},
             {21, 21, 63},
             {21, 63, 21},
             {21, 63, 63},
             {63, 21, 21},
             {63, 21, 63},
             {63, 63, 21},
             {63, 63, 63}}};
}

bool WritePreview(const char* path, const std::uint8_t* text, const Font& font,
                  const std::array<std::array<int, 3>, 16>& dac) {
    const int w = 640, h = 25 * 16;
    std::vector<std::uint8_t> rgb(w * h * 3);
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            const std::uint8_t ch = text[r * 160 + c * 2], attr = text[r * 160 + c * 2 + 1];
            const auto found = font.by_unicode.find(screens::cp437_unicode[ch]);
            const std::uint8_t* glyph = found == font.by_unicode.end() || ch == 0
                                            ? nullptr
                                            : &font.glyphs[found->second * font.height];
            for (int y = 0; y < 16; ++y) {
                const int gy = y * font.height / 16;
                const std::uint8_t bits = glyph ? glyph[gy] : 0;
                for (int x = 0; x < 8; ++x) {
                    const int colour = bits & (0x80 >> x) ? attr & 15 : (attr >> 4) & 7;
                    std::uint8_t* p = &rgb[((r * 16 + y) * w + c * 8 + x) * 3];
                    for (int k = 0; k < 3; ++k)
                        p[k] = static_cast<std::uint8_t>(dac[colour][k] * 255 / 63);
                }
            }
        }
    }
    return tools::WritePngRgb(path, w, h, rgb.data());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: screens SOURCE OUTPUT [--preview PNG FONT.psf.gz [--dac N=R,G,B]...]\n");
        return 2;
    }
    std::string error;
    const auto cells = screens::LoadScreenSource(argv[1], error);
    if (!cells) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> crunched = screens::Crunch(*cells);

    std::vector<std::uint8_t> decoded(screen::text_screen_bytes, 0);
    screen::DecodeCrunched(crunched.data(), decoded.data(), static_cast<int>(crunched.size()));
    for (int i = 0; i < screens::columns * screens::rows; ++i) {
        const screens::Cell got{decoded[i * 2], decoded[i * 2 + 1]};
        if (!(got == (*cells)[i])) {
            std::fprintf(stderr, "%s: crunched form differs at cell %d\n", argv[1], i);
            return 1;
        }
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(crunched.data()),
              static_cast<std::streamsize>(crunched.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }

    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--preview") != 0 || i + 2 >= argc) continue;
        const char* png = argv[i + 1];
        Font font;
        if (!LoadFont(argv[i + 2], font)) {
            std::fprintf(stderr, "cannot read font %s\n", argv[i + 2]);
            return 1;
        }
        auto dac = TextPalette();
        for (int k = i + 3; k + 1 < argc; k += 2) {
            int n, r, g, b;
            if (std::strcmp(argv[k], "--dac") == 0 &&
                std::sscanf(argv[k + 1], "%d=%d,%d,%d", &n, &r, &g, &b) == 4 && n >= 0 && n < 16)
                dac[n] = {r, g, b};
        }
        if (!WritePreview(png, decoded.data(), font, dac)) {
            std::fprintf(stderr, "cannot write %s\n", png);
            return 1;
        }
        break;
    }
    std::printf("%s: %zu bytes crunched\n", argv[1], crunched.size());
    return 0;
}

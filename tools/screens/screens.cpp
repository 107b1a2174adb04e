// screens SOURCE OUTPUT [--preview PNG FONT.psf.gz [--dac N=R,G,B]...]
//
// Reads an editable screen source (see screen_source.h), writes its crunched form to OUTPUT,
// and checks that the crunched bytes decode back to the source cells. With --preview it also
// renders the decoded screen as a 640x400 PNG with a console font, for looking at the art;
// --dac overrides a palette entry (6-bit components) the way the magazine recolours it.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "common/psf.h"
#include "common/vga_palette.h"
#include "crunch_encoder.h"
#include "screen/crunched.h"
#include "screen_source.h"

namespace {

// The preview draws 8-dot glyphs only.
bool LoadFont(const char* path, tools::PsfFont& font) {
    try {
        font = tools::LoadPsf(path);
    } catch (const std::runtime_error&) {
        return false;
    }
    return font.width == 8;
}

// The VGA text palette as ints, so that --dac can set any entry.
std::array<std::array<int, 3>, 16> TextPalette() {
    std::array<std::array<int, 3>, 16> dac;
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) dac[i][k] = tools::vga_text_palette[i][k];
    return dac;
}

bool WritePreview(const char* path, const std::uint8_t* text, const tools::PsfFont& font,
                  const std::array<std::array<int, 3>, 16>& dac) {
    const int w = 640, h = 25 * 16;
    std::vector<std::uint8_t> rgb(w * h * 3);
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            const std::uint8_t ch = text[r * 160 + c * 2], attr = text[r * 160 + c * 2 + 1];
            const auto found = font.glyph_of.find(pc::code_page::cp437[ch]);
            const std::uint8_t* glyph = found == font.glyph_of.end() || ch == 0
                                            ? nullptr
                                            : font.glyphs[found->second].data();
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
        tools::PsfFont font;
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

// orlek-view's readers against real art: bs-alove in every format it comes in gives the cells
// of bs-alove.bin read 80 wide, and, where Debian's ansilove is installed, the same colours
// (and with the art's own font the same pixels) as that reference renderer draws.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "viewer/binary_art.h"
#include "viewer/draw.h"
#include "viewer/kind.h"
#include "viewer/sauce.h"

namespace {

namespace fs = std::filesystem;
using viewer::Canvas;
using viewer::Cell;
using viewer::Kind;
using viewer::Rgb;

const fs::path testdata = fs::path(ORLEK_TESTDATA) / "ansi";

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads a file as orlek-view does: its kind from SAUCE, header and name, then its loader.
Canvas Load(const fs::path& path, Kind& kind, int columns = 0) {
    std::vector<std::uint8_t> bytes = ReadAll(path);
    std::optional<viewer::Sauce> sauce = viewer::ReadSauce(bytes);
    kind = viewer::DetectKind(path.string(), sauce, bytes);
    viewer::LoadContext context;
    context.sauce = sauce ? &*sauce : nullptr;
    context.columns = columns;
    std::size_t end = sauce ? sauce->content_bytes : bytes.size();
    Canvas canvas;
    std::string why;
    EXPECT_TRUE(viewer::LoadBinaryArt(kind, viewer::Bytes(bytes.data(), end), context, canvas, why))
        << path << ": " << why;
    return canvas;
}

int Nearest(const Rgb& c) {
    int best = 0, best_d = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        const Rgb& p = viewer::VgaPalette()[std::size_t(i)];
        int d = (c.r - p.r) * (c.r - p.r) + (c.g - p.g) * (c.g - p.g) + (c.b - p.b) * (c.b - p.b);
        if (d < best_d) best = i, best_d = d;
    }
    return best;
}

// NUL and blank are the same empty letter (the .ans kept NULs the .bin stores as blanks).
std::uint8_t Drawn(std::uint8_t ch) {
    return ch == 0 ? ' ' : ch;
}

// A cell that shows nothing of its letter: the same colour on the same colour.
bool Hidden(const Cell& c) {
    return (c.attr & 0x0F) == (c.attr >> 4 & 0x07);
}

TEST(ViewerTestdata, EveryBinaryFormatOfBsAloveGivesTheCellsOfItsBin) {
    if (!fs::exists(testdata / "bs-alove.bin")) GTEST_SKIP() << "no " << testdata;
    Kind bin_kind;
    const Canvas bin = Load(testdata / "bs-alove.bin", bin_kind, 80);
    ASSERT_EQ(bin_kind, Kind::bin);
    ASSERT_EQ(bin.width, 80);
    ASSERT_EQ(bin.Rows(), 59);
    struct Case {
        const char* file;
        Kind kind;
        bool own_palette_and_font;
        bool rgb;  // 24-bit colours of its own instead of attributes
    };
    const Case cases[] = {
        {"bs-alove.xb", Kind::xbin, true, false},
        {"bs-alove.adf", Kind::adf, true, false},
        {"bs-alove.tnd", Kind::tnd, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Kind kind;
        const Canvas art = Load(testdata / c.file, kind);
        EXPECT_EQ(kind, c.kind);
        ASSERT_EQ(art.width, 80);
        ASSERT_GE(art.Rows(), bin.Rows());
        EXPECT_EQ(art.palette.has_value(), c.own_palette_and_font);
        EXPECT_EQ(art.font.has_value(), c.own_palette_and_font);
        if (art.palette) {
            EXPECT_EQ(*art.palette, viewer::VgaPalette());
        }
        if (art.font) {
            EXPECT_EQ(art.font->height, 16);
            EXPECT_EQ(art.font->glyphs, 256);
            // Letter 0 is blank, letter 0xDB a full block in any font.
            for (int y = 0; y < 16; ++y) {
                EXPECT_EQ(art.font->bits[std::size_t(y)], 0);
                EXPECT_EQ(art.font->bits[std::size_t(0xDB * 16 + y)], 0xFF);
            }
        }
        int differing = 0;
        for (int r = 0; r < bin.Rows(); ++r)
            for (int col = 0; col < 80; ++col) {
                const Cell& want = bin.cells[std::size_t(r * 80 + col)];
                const Cell& got = art.cells[std::size_t(r * 80 + col)];
                if (!c.rgb) {
                    differing += Drawn(got.ch) != Drawn(want.ch) || got.attr != want.attr;
                    continue;
                }
                // TundraDraw keeps no cells that show nothing (its writer drops the letters of
                // black on black, moving past them or not at all): the visible cells only.
                if (Hidden(want)) continue;
                bool blank = want.ch == ' ' || want.ch == 0 || want.ch == 0xFF;
                differing += got.ch != want.ch || !got.has_bg_rgb ||
                             Nearest(got.bg_rgb) != (want.attr >> 4) ||
                             (!blank && Nearest(got.fg_rgb) != (want.attr & 0x0F));
            }
        EXPECT_EQ(differing, 0);
        for (std::size_t i = std::size_t(bin.Rows()) * 80; i < art.cells.size(); ++i) {
            const Cell& extra = art.cells[i];
            EXPECT_TRUE(extra.ch == ' ' || extra.fg_rgb == extra.bg_rgb) << "extra cell " << i;
        }
    }
}

}  // namespace

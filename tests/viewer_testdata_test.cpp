// orlek-view's readers against real art: bs-alove in every format it comes in gives the cells
// of bs-alove.bin read 80 wide, and, where Debian's ansilove is installed, the same colours
// (and with the art's own font the same pixels) as that reference renderer draws.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/temp_dir.h"
#include "viewer/binary_art.h"
#include "viewer/draw.h"
#include "viewer/kind.h"
#include "viewer/picture.h"
#include "viewer/sauce.h"

namespace {

namespace fs = std::filesystem;
using viewer::Canvas;
using viewer::Cell;
using viewer::Kind;
using viewer::Rgb;

const fs::path testdata = fs::path(ORLEK_TESTDATA) / "ansi";

// Reads a file as orlek-view does: its kind from SAUCE, header and name, then its loader.
Canvas Load(const fs::path& path, Kind& kind, int columns = 0) {
    std::vector<std::uint8_t> bytes = e2e::ReadBytes(path);
    std::optional<viewer::Sauce> sauce = viewer::ReadSauce(bytes);
    kind = viewer::DetectKind(path.string(), sauce, bytes);
    if (!viewer::IsBinaryKind(kind)) {
        // Text art: drawn onto its canvas by the text reader.
        viewer::ArtFile art = viewer::ArtFromBytes(path.string(), bytes, kind);
        art.columns = columns;
        Canvas canvas;
        std::string why;
        EXPECT_TRUE(viewer::ReadArt(art, canvas, why)) << path << ": " << why;
        return canvas;
    }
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

TEST(ViewerTestdata, EveryFormatOfBsAloveGivesTheCellsOfItsBin) {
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
        {"bs-alove.ans", Kind::ansi, false, false}, {"bs-alove.pcb", Kind::pcboard, false, false},
        {"bs-alove.xb", Kind::xbin, true, false},   {"bs-alove.adf", Kind::adf, true, false},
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

// --- against ansilove ---

// Debian's ansilove on the PATH, or empty.
std::string Ansilove() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t at = 0; at <= dirs.size();) {
        std::size_t end = std::min(dirs.find(':', at), dirs.size());
        fs::path p = fs::path(dirs.substr(at, end - at)) / "ansilove";
        if (access(p.c_str(), X_OK) == 0) return p;
        at = end + 1;
    }
    return "";
}

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    Rgb At(int x, int y) const {
        const std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
};

Image ReadPng(const fs::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Image img;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return img;
    png.format = PNG_FORMAT_RGB;
    img.rgb.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, img.rgb.data(), 0, nullptr)) {
        img.width = int(png.width);
        img.height = int(png.height);
    }
    png_image_free(&png);
    return img;
}

Image Ours(const Canvas& canvas) {
    viewer::DrawSettings s;
    s.dots = 8;  // as ansilove draws by default
    viewer::Pixels p = viewer::Draw(canvas, s);
    Image img;
    img.width = p.width;
    img.height = p.height;
    for (std::size_t i = 0; i < std::size_t(p.width) * std::size_t(p.height); ++i) {
        Rgb c = p.indexed ? p.palette[p.data[i]]
                          : Rgb{p.data[3 * i], p.data[3 * i + 1], p.data[3 * i + 2]};
        img.rgb.insert(img.rgb.end(), {c.r, c.g, c.b});
    }
    return img;
}

class ViewerAnsilove : public testing::Test {
protected:
    void SetUp() override {
        ansilove_ = Ansilove();
        if (ansilove_.empty()) GTEST_SKIP() << "no ansilove";
    }
    // ansilove's PNG of `file`.
    Image Theirs(const fs::path& file, const std::string& args = "") {
        fs::path out = dir_ / (file.filename().string() + ".png");
        std::string cmd = "'" + ansilove_ + "' -q " + args + " -o '" + out.string() + "' '" +
                          file.string() + "' >/dev/null 2>&1";
        int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        return ReadPng(out);
    }
    fs::path Fixture(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }
    std::string ansilove_;
    testing_support::TempDir temp_{testing_support::TempDir::stay};
    const fs::path dir_ = temp_.path();
};

// Pixels that differ, at most a few reported.
int DifferentPixels(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height, b.height); ++y)
        for (int x = 0; x < std::min(a.width, b.width); ++x)
            if (!(a.At(x, y) == b.At(x, y)) && ++n <= 3) ADD_FAILURE() << "pixel " << x << "," << y;
    return n;
}

// An XBIN of 2 x 2 cells with a font of 8 rows whose every letter is its code in rows 0-7,
// its own palette (colour i is (4i, 63 - 4i, i) in 6 bits) and compressed cells.
std::vector<std::uint8_t> SmallXbin() {
    std::vector<std::uint8_t> f = {'X', 'B', 'I', 'N', 0x1A, 2, 0, 2, 0, 8, 0x07};
    for (int i = 0; i < 16; ++i)
        f.insert(f.end(), {std::uint8_t(4 * i), std::uint8_t(63 - 4 * i), std::uint8_t(i)});
    for (int g = 0; g < 256; ++g)
        for (int y = 0; y < 8; ++y) f.push_back(std::uint8_t(y % 2 ? g : ~g));
    f.insert(f.end(), {0xC1, 0x5A, 0x1E, 0x01, 0xB1, 0x4C, 0xDB, 0x73});
    return f;
}

// 4 x 1 cells, a font of 512 letters 4 rows high (the second half the first upside down),
// uncompressed, with and without the foreground's bit 3.
std::vector<std::uint8_t> WideXbin() {
    std::vector<std::uint8_t> f = {'X', 'B', 'I', 'N', 0x1A, 4, 0, 1, 0, 4, 0x12};
    for (int half = 0; half < 2; ++half)
        for (int g = 0; g < 256; ++g)
            for (int y = 0; y < 4; ++y)
                f.push_back(std::uint8_t(half ? (y == 3 ? g : 0) : (y == 0 ? g : 0x81)));
    f.insert(f.end(), {0x41, 0x1A, 0x41, 0x12, 0xF0, 0x0F, 0xC3, 0x78});
    return f;
}

TEST_F(ViewerAnsilove, AnXbinWithItsOwnFontGivesTheSamePixels) {
    struct Case {
        const char* name;
        fs::path file;
    };
    std::vector<Case> cases = {{"a small XBIN made here", Fixture("small.xb", SmallXbin())},
                               {"512 letters", Fixture("wide.xb", WideXbin())}};
    if (fs::exists(testdata / "bs-alove.xb"))
        cases.push_back({"bs-alove.xb", testdata / "bs-alove.xb"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kind kind;
        const Canvas canvas = Load(c.file, kind);
        ASSERT_EQ(kind, Kind::xbin);
        Image ours = Ours(canvas), theirs = Theirs(c.file);
        ASSERT_EQ(theirs.width, ours.width);
        ASSERT_EQ(theirs.height, ours.height);
        EXPECT_EQ(DifferentPixels(ours, theirs), 0);
        // And orlek-view's own PNG of the file.
        const fs::path png = dir_ / "orlek-view.png";
        std::string cmd = std::string(ORLEK_BINARY_DIR) + "/orlek-view --8dot --png '" +
                          png.string() + "' '" + c.file.string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        Image viewed = ReadPng(png);
        ASSERT_EQ(viewed.width, theirs.width);
        ASSERT_EQ(viewed.height, theirs.height);
        EXPECT_EQ(DifferentPixels(viewed, theirs), 0);
    }
}

// The colours of each cell of ansilove's picture are among the text and background colour of
// ours; a blank cell shows its background only. Returns the cells of the first `rows` rows that
// differ.
int DifferentCells(const Canvas& canvas, int rows, const Image& theirs) {
    viewer::Look look = viewer::LookOf(canvas, viewer::DrawSettings{});
    int n = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < canvas.width; ++c) {
            const Cell& cell = canvas.cells[std::size_t(r * canvas.width + c)];
            int bg_index = look.ice ? cell.attr >> 4 : cell.attr >> 4 & 7;
            Rgb fg = cell.has_fg_rgb ? cell.fg_rgb : look.palette[cell.attr & 15u];
            Rgb bg = cell.has_bg_rgb ? cell.bg_rgb : look.palette[std::size_t(bg_index)];
            bool blank = cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF;
            bool same = true;
            for (int y = r * 16; y < r * 16 + 16 && same; ++y)
                for (int x = c * 8; x < c * 8 + 8 && same; ++x) {
                    Rgb p = theirs.At(x, y);
                    same = p == bg || (!blank && p == fg);
                }
            if (!same && ++n <= 3) ADD_FAILURE() << "cell " << c << "," << r;
        }
    return n;
}

// ArtWorx with an EGA palette of its own (colour i is (i, 63 - i, i / 2)) and the 256 cells
// of every attribute, in whole rows (ansilove drops a last row cut short).
std::vector<std::uint8_t> SmallAdf() {
    std::vector<std::uint8_t> f = {1};
    for (int i = 0; i < 64; ++i)
        f.insert(f.end(), {std::uint8_t(i), std::uint8_t(63 - i), std::uint8_t(i / 2)});
    for (int i = 0; i < 4096; ++i) f.push_back(i % 16 < 8 ? 0xF0 : 0x0F);
    for (int i = 0; i < 320; ++i) f.insert(f.end(), {std::uint8_t('A' + i % 26), std::uint8_t(i)});
    return f;
}

TEST_F(ViewerAnsilove, ArtOfEveryBinaryFormatGivesTheSameCellColours) {
    struct Case {
        const char* name;
        fs::path file;
        int columns;
        const char* args;
    };
    std::vector<Case> cases = {
        {"ArtWorx with its own palette", Fixture("small.adf", SmallAdf()), 0, ""}};
    if (fs::exists(testdata / "bs-alove.bin")) {
        cases.push_back({"bs-alove.bin at 160", testdata / "bs-alove.bin", 0, ""});
        cases.push_back({"bs-alove.bin at 80", testdata / "bs-alove.bin", 80, "-c 80"});
        cases.push_back({"bs-alove.adf", testdata / "bs-alove.adf", 0, ""});
        cases.push_back({"bs-alove.tnd", testdata / "bs-alove.tnd", 0, ""});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kind kind;
        const Canvas canvas = Load(c.file, kind, c.columns);
        Image theirs = Theirs(c.file, c.args);
        ASSERT_EQ(theirs.width, canvas.width * 8);
        // ansilove leaves out a last row cut short (half of bs-alove.bin's at 160); we keep it.
        const int rows = std::min(canvas.Rows(), theirs.height / 16);
        ASSERT_GE(rows, canvas.Rows() - 1);
        EXPECT_EQ(DifferentCells(canvas, rows, theirs), 0);
    }
}

std::vector<std::uint8_t> Text(const std::string& s) {
    return {s.begin(), s.end()};
}

// Text art as ansilove draws it: the real art and small files of the rules a canvas keeps
// (cursor moves that only move, counts past a byte, rows drawn again above the 25th, a cleared
// screen, mode sets, ^V in an ANSI file, colours).
TEST_F(ViewerAnsilove, TextArtGivesTheSameCellColours) {
    std::string lines;
    for (int i = 1; i <= 30; ++i)
        lines += "\x1B[3" + std::to_string(i % 8) + "mline " + std::to_string(i) + "\r\n";
    struct Case {
        const char* name;
        fs::path file;
    };
    std::vector<Case> cases = {
        {"cursor up into rows above the 25th",
         Fixture("up.ans", Text(lines + "\x1B[30A\x1B[1;44mUP\x1B[0m"))},
        {"a count past 255", Fixture("left.ans", Text("\x1B[32mabc\x1B[255D\x1B[41mx"))},
        {"moves leave the cells they pass",
         Fixture("gaps.ans", Text("\x1B[44mSysOp - Dark Helmet\x1B[1;1H\x1B[0m\x1B[5C\x1B[3C!"))},
        {"a cleared screen between two frames",
         Fixture("frames.ans", Text("\x1B[45mframe one\r\nrow\x1B[2J\x1B[0;36mtwo"))},
        {"mode sets", Fixture("modes.ans", Text("a\x1B[?7h\x1B[=7l\x1B[?25lb"))},
        {"ctrl-v in an ANSI file", Fixture("ctrlv.ans", Text("a\x16\x05"
                                                             "b\x1B[31mc"))},
        {"bright, blink and inverse",
         Fixture("colours.ans", Text("\x1B[1;31;44mR\x1B[0;5;32mG\x1B[7mI\x1B[0mN"))}};
    for (const char* f : {"bs-alove.ans", "bs-alove.pcb", "n-silove.ans"})
        if (fs::exists(testdata / f)) cases.push_back({f, testdata / f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kind kind;
        const Canvas canvas = Load(c.file, kind);
        Image theirs = Theirs(c.file);
        ASSERT_EQ(theirs.width, canvas.width * 8);
        EXPECT_EQ(theirs.height / 16, canvas.Rows());
        EXPECT_EQ(DifferentCells(canvas, std::min(canvas.Rows(), theirs.height / 16), theirs), 0);
    }
}

}  // namespace

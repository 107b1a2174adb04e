// orlek-view on the screen: art whose letters are not the text mode's 16 lines, or that has
// 512 of them, shows in the window as its PNG shows it, pixel for pixel.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/viewer_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Png;
using testing_support::ReadPng;
using testing_support::Result;
using testing_support::View;
using testing_support::Write;

struct ScreenCase {
    const char* name;
    int letter_lines;
    bool letters_512;
    bool palette;
    const char* options = "";
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

// An XBIN of 80 columns with a font of its own, `rows` tall, iCE colours (so that no cell
// blinks), every character and attribute somewhere. Each glyph differs from its neighbours
// and the second 256 from the first.
std::string Xbin(const ScreenCase& c, int rows) {
    constexpr std::uint8_t has_palette = 0x01, has_font = 0x02, non_blink = 0x08,
                           letters_512 = 0x10;
    std::string b = "XBIN\x1A";
    auto word = [&](int v) {
        b += char(v & 0xFF);
        b += char(v >> 8);
    };
    word(80);
    word(rows);
    b += char(c.letter_lines);
    b += char(has_font | non_blink | (c.palette ? has_palette : 0) |
              (c.letters_512 ? letters_512 : 0));
    if (c.palette)
        for (int i = 0; i < 48; ++i) b += char((i * 23 + 5) % 64);
    const int glyphs = c.letters_512 ? 512 : 256;
    for (int g = 0; g < glyphs; ++g)
        for (int y = 0; y < c.letter_lines; ++y)
            b += char(((g * 37 + y * 11) & 0xFF) ^ (g >= 256 ? 0xA5 : 0));
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < 80; ++col) {
            b += char(((r * 80 + col) * 7) & 0xFF);
            b += char((r * 13 + col * 5) & 0xFF);
        }
    return b;
}

class ViewerScreen : public ::testing::TestWithParam<ScreenCase> {
protected:
    testing_support::TempDir dir;
};

// The window's frame (400 lines: as many rows as the letters' height gives, the last one cut
// short where it does not divide 400) equals the PNG's lines from the view's first row, at the
// top and after Page Down.
TEST_P(ViewerScreen, ShowsThePngsPixelsOfTheSameRows) {
    const ScreenCase& c = GetParam();
    const int whole_rows = 400 / c.letter_lines, extra_rows = 5;
    Write("art.xb", Xbin(c, whole_rows + extra_rows));
    Write("keys.txt", "wait 500\nshot top\nkey PgDn\nwait 100\nshot down\nkey Esc\n");
    Result r =
        View(std::string(c.options) + " art.xb", "ORLEK_FRONTEND=headless ORLEK_SCRIPT=keys.txt");
    ASSERT_EQ(r.code, 0) << r.output;
    r = View(std::string(c.options) + " --png art.png art.xb");
    ASSERT_EQ(r.code, 0) << r.output;
    const Png png = ReadPng("art.png");
    ASSERT_EQ(png.height, (whole_rows + extra_rows) * c.letter_lines);
    // Page Down stops where the last row is at the bottom: extra_rows further.
    for (auto [shot, first_row] : {std::pair{"top.png", 0}, std::pair{"down.png", extra_rows}}) {
        const Png frame = ReadPng(shot);
        ASSERT_EQ(frame.width, png.width) << shot;
        ASSERT_EQ(frame.height, 400) << shot;
        const int from = first_row * c.letter_lines;
        const int lines = std::min(400, png.height - from);
        for (int y = 0; y < lines; ++y)
            ASSERT_TRUE(
                std::equal(frame.Line(y), frame.Line(y) + png.width * 4, png.Line(from + y)))
                << shot << ": line " << y << " differs";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, ViewerScreen,
    ::testing::Values(ScreenCase{"eight_lines_fifty_rows", 8, false, false},
                      ScreenCase{"fourteen_lines_last_row_cut", 14, false, true},
                      ScreenCase{"letters_512", 16, true, false},
                      ScreenCase{"letters_512_of_eight_lines", 8, true, true},
                      ScreenCase{"thirty_two_lines", 32, false, false},
                      ScreenCase{"own_font_over_a_magazine_font", 8, true, false,
                                 "--font burning --8dot"}),
    [](const ::testing::TestParamInfo<ScreenCase>& test) { return std::string(test.param.name); });

// A SAUCE record for 80-column ANSI art drawn in the font `font` (TInfoS).
std::string SauceWithFont(const std::string& font) {
    auto padded = [](std::string v, std::size_t n) {
        v.resize(n, ' ');
        return v;
    };
    std::string r = "SAUCE00" + padded("Tall", 35) + padded("", 20) + padded("", 20) + "19960101";
    r += std::string(4, '\0');                // file size
    r += std::string("\x01\x01\x50\x00", 4);  // character, ANSI, 80 columns
    r += std::string(6, '\0');                // rows, TInfo3-4
    r += std::string(2, '\0');                // no comments, no flags
    std::string name = font;
    name.resize(22, '\0');
    return "\x1A" + r + name;
}

struct FollowCase {
    const char* name;
    const char* font;
    int rows;  // of the view
};

class ViewerFollows : public ::testing::TestWithParam<FollowCase> {
protected:
    testing_support::TempDir dir;
};

void PrintTo(const FollowCase& c, std::ostream* os) {
    *os << c.name;
}

// Playback at a modem's speed follows the cursor down a tall picture, as many rows at a time
// as the font gives the screen; it stays where it ended, and Up scrolls back from there.
TEST_P(ViewerFollows, PlaybackFollowsTheCursorDownAndScrollsBack) {
    const FollowCase& c = GetParam();
    std::string art;
    for (int i = 1; i <= 80; ++i) art += "line " + std::to_string(i) + "\r\n";
    Write("tall.ans", art + SauceWithFont(c.font));
    Write("keys.txt", "wait 3000\nshot end\nkey Up\nwait 100\nshot up\nkey Esc\n");
    Result r = View("--baud 57600 tall.ans", "ORLEK_FRONTEND=headless ORLEK_SCRIPT=keys.txt");
    ASSERT_EQ(r.code, 0) << r.output;
    auto lines = [](const char* shot) {
        std::ifstream in(std::string(shot) + ".txt");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
        return out;
    };
    // 80 rows written: the view whose last row is the 80th, on a screen of the view's rows.
    const std::vector<std::string> end = lines("end"), up = lines("up");
    ASSERT_EQ(int(end.size()), c.rows);
    EXPECT_EQ(end.front(), "line " + std::to_string(80 - c.rows + 1));
    EXPECT_EQ(end.back(), "line 80");
    ASSERT_EQ(int(up.size()), c.rows);
    EXPECT_EQ(up.front(), "line " + std::to_string(80 - c.rows));
}

INSTANTIATE_TEST_SUITE_P(Fonts, ViewerFollows,
                         ::testing::Values(FollowCase{"sixteen_lines", "IBM VGA", 25},
                                           FollowCase{"eight_lines", "IBM VGA50", 50}),
                         [](const ::testing::TestParamInfo<FollowCase>& test) {
                             return std::string(test.param.name);
                         });

// TundraDraw art of `rows` rows, every cell with 24-bit colours of its own: 200 colours in
// all, room for the 16 of the palette beside them.
std::string Tnd(int rows) {
    std::string b = "\x18TUNDRA24";
    auto colour = [&](int r, int g, int bl) {
        b += '\0';
        b += char(r);
        b += char(g);
        b += char(bl);
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 80; ++c) {
            const int k = (r * 80 + c) % 100;
            b += '\x06';  // a character in a new text colour and background
            b += char(0xB0 + (r + c) % 48);
            colour(k * 2 + 50, 255 - k, (k * 37) & 0xFF);
            colour((k * 5) & 0xFF, k / 2, 201);
        }
    return b;
}

// The DAC keeps a colour byte's top 6 bits and shows them as 8.
int ThroughDac(int byte) {
    return (byte & 0xFC) | (byte >> 6);
}

// Shows the art headless through keys.txt with `args`, then draws `art` as art.png of 8-dot
// letters.
void ShowThenDraw(const std::string& args, const std::string& art) {
    Result r = View(args, "ORLEK_FRONTEND=headless ORLEK_SCRIPT=keys.txt");
    ASSERT_EQ(r.code, 0) << r.output;
    r = View("--8dot --png art.png " + art);
    ASSERT_EQ(r.code, 0) << r.output;
}

class ViewerRgb : public ::testing::Test {
protected:
    testing_support::TempDir dir;
};

// The window shows 24-bit art in its own colours, as the PNG of 8-dot letters draws it, but
// for the 6 bits a part of the VGA's colour registers; Page Down goes on by 30 rows.
TEST_F(ViewerRgb, TwentyFourBitArtShowsItsOwnColours) {
    const int rows = 40;
    Write("art.tnd", Tnd(rows));
    Write("keys.txt", "wait 500\nshot top\nkey PgDn\nwait 100\nshot down\nkey Esc\n");
    ASSERT_NO_FATAL_FAILURE(ShowThenDraw("art.tnd", "art.tnd"));
    const Png png = ReadPng("art.png");
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, rows * 16);
    const int view_rows = 480 / 16;
    for (auto [shot, first_row] :
         {std::pair{"top.png", 0}, std::pair{"down.png", rows - view_rows}}) {
        const Png frame = ReadPng(shot);
        ASSERT_EQ(frame.width, 640) << shot;
        ASSERT_EQ(frame.height, 480) << shot;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640 * 4; ++x) {
                const int want = png.Line(first_row * 16 + y)[x], got = frame.Line(y)[x];
                ASSERT_EQ(got, ThroughDac(want)) << shot << ": line " << y << ", byte " << x;
            }
    }
}

// A view of more colours than the DAC holds: the first ones keep their own colours, the rest
// the nearest of those, and the screen never shows more than 256.
TEST_F(ViewerRgb, AViewOfOver256ColoursKeepsItsFirstOnes) {
    std::string b = "\x18TUNDRA24";
    for (int k = 0; k < 30 * 80; ++k) {
        b += "\x06\xDB";  // a full block in a colour of its own, on black
        b += std::string{'\0', char(k % 256), char(k / 256 * 25), '\x4D'};
        b += std::string(4, '\0');
    }
    Write("art.tnd", b);
    Write("keys.txt", "wait 500\nshot top\nkey Esc\n");
    ASSERT_NO_FATAL_FAILURE(ShowThenDraw("art.tnd", "art.tnd"));
    const Png png = ReadPng("art.png"), frame = ReadPng("top.png");
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    // Black and the first 239 blocks' colours fill the DAC's 240 places beside the palette:
    // the first two rows are all exact.
    for (int y = 0; y < 2 * 16; ++y)
        for (int x = 0; x < 640 * 4; ++x) {
            const int want = png.Line(y)[x];
            ASSERT_EQ(frame.Line(y)[x], ThroughDac(want)) << "line " << y;
        }
    std::vector<std::uint32_t> colours;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::uint8_t* p = frame.Line(y) + x * 4;
            colours.push_back(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
        }
    std::sort(colours.begin(), colours.end());
    EXPECT_LE(std::unique(colours.begin(), colours.end()) - colours.begin(), 256);
}

// PabloDraw's 24-bit colours arrive at a modem's speed in their own colours too: while the
// file plays, and at its end on the view that follows its cursor to the last row.
TEST_F(ViewerRgb, PlaybackOfTwentyFourBitAnsiFollowsTheCursorInItsColours) {
    std::string art;
    for (int i = 0; i < 40; ++i)
        art += "\x1B[1;" + std::to_string(100 + i) + ";50;" + std::to_string(250 - i) + "t\x1B[0;" +
               std::to_string(i * 6) + ";20;90trow " + std::to_string(i + 1) + "\r\n";
    Write("art.ans", art);
    Write("keys.txt", "wait 100\nshot playing\nwait 3000\nshot end\nkey Esc\n");
    ASSERT_NO_FATAL_FAILURE(ShowThenDraw("--baud 57600 art.ans", "art.ans"));
    const Png png = ReadPng("art.png");
    ASSERT_EQ(png.height, 40 * 16);
    EXPECT_EQ(ReadPng("playing.png").width, 640) << "the VESA screen while it plays";
    const Png frame = ReadPng("end.png");
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    // 40 rows: the last 30 of them.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640 * 4; ++x) {
            const int want = png.Line(10 * 16 + y)[x], got = frame.Line(y)[x];
            ASSERT_EQ(got, ThroughDac(want)) << "line " << y << ", byte " << x;
        }
}

}  // namespace

// orlek-view from the command line: the picture's cells, SAUCE, the music's recording, modem
// speed in machine time, and bad input.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/machine.h"
#include "support/viewer_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Png;
using testing_support::Read;
using testing_support::ReadPng;
using testing_support::Result;
using testing_support::View;
using testing_support::Write;

std::string Padded(const std::string& s, std::size_t n) {
    std::string out = s;
    out.resize(n, ' ');
    return out;
}

// A SAUCE record for character art (ANSi) of 80 columns and `rows` rows.
std::string Sauce(const std::string& title, const std::string& author, std::uint8_t flags,
                  int rows) {
    std::string r =
        "SAUCE00" + Padded(title, 35) + Padded(author, 20) + Padded("group", 20) + "19960101";
    r += std::string(4, '\0');  // file size
    r += '\x01';                // character
    r += '\x01';                // ANSi
    r += std::string("\x50\x00", 2);
    r += char(rows);
    r += '\0';
    r += std::string(4, '\0');
    r += '\0';  // no comments
    r += char(flags);
    r += std::string(22, '\0');
    return r;
}

// 16-bit stereo samples of a WAV file the viewer wrote (44-byte header).
std::vector<std::int16_t> LeftChannel(const fs::path& path) {
    std::string wav = Read(path);
    std::vector<std::int16_t> left;
    for (std::size_t i = 44; i + 3 < wav.size(); i += 4)
        left.push_back(std::int16_t(std::uint8_t(wav[i]) | std::uint8_t(wav[i + 1]) << 8));
    return left;
}

class ViewerTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
};

// The art against the same art as a BIN. Mapped: NUL bytes, which the BIN stores as blanks,
// count as blanks; a blank shows only its background, so only its background is compared; and
// the one hidden row that carries a ^Y, an AVATAR repeat to the magazine's interpreter and a
// glyph to the BIN's maker, is left out. Both files keep PC attribute order.
TEST_F(ViewerTest, AnsiArtGivesTheCellsOfItsBin) {
    const fs::path art = fs::path(ORLEK_TESTDATA) / "ansi";
    if (!fs::exists(art / "bs-alove.ans")) GTEST_SKIP() << "no " << art;
    Result r = View("--bin out.bin " + (art / "bs-alove.ans").string());
    ASSERT_EQ(r.code, 0) << r.output;
    std::string got = Read("out.bin"), want = Read(art / "bs-alove.bin");
    ASSERT_EQ(got.size(), want.size());
    int compared = 0;
    for (std::size_t row = 0; row < want.size() / 160; ++row) {
        if (want.substr(row * 160, 160).find('\x19') != std::string::npos) continue;
        for (std::size_t c = 0; c < 80; ++c) {
            std::size_t i = row * 160 + c * 2;
            std::uint8_t ch = got[i] == 0 ? ' ' : std::uint8_t(got[i]);
            std::uint8_t mask = ch == ' ' ? 0xF0 : 0xFF;
            ASSERT_EQ(ch, std::uint8_t(want[i])) << "row " << row + 1 << " column " << c + 1;
            ASSERT_EQ(std::uint8_t(got[i + 1]) & mask, std::uint8_t(want[i + 1]) & mask)
                << "row " << row + 1 << " column " << c + 1;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 58 * 80);
}

TEST_F(ViewerTest, SauceIsReadNotDrawnAndItsIceFlagBrightensBackgrounds) {
    // Blink and a blue background on the first two cells, plain text below.
    const std::string art = "\x1B[0;5;44m  \x1B[0m\r\nsecond row\r\n";
    Write("ice.ans", art + "\x1A" + Sauce("Bright Title", "Some Author", 0x01, 2));
    Write("blink.ans", art + "\x1A" + Sauce("Blinking", "Other", 0x00, 2));

    Result info = View("--info ice.ans");
    ASSERT_EQ(info.code, 0) << info.output;
    EXPECT_NE(info.output.find("Bright Title"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Some Author"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("iCE colours"), std::string::npos) << info.output;

    ASSERT_EQ(View("--bin ice.bin --txt ice.txt --png ice.png ice.ans").code, 0);
    EXPECT_EQ(Read("ice.bin").size(), 2u * 160) << "the record adds no rows";
    EXPECT_EQ(Read("ice.txt"), "\nsecond row\n");
    ASSERT_EQ(View("--png blink.png blink.ans").code, 0);

    Png ice = ReadPng("ice.png"), blink = ReadPng("blink.png");
    ASSERT_EQ(ice.width, 720);
    ASSERT_EQ(ice.height, 2 * 16);
    // Bright blue (DAC 57) with iCE colours, blue (DAC 1) with blink.
    EXPECT_EQ(ice.At(4, 8)[0], 0x55);
    EXPECT_EQ(ice.At(4, 8)[2], 0xFF);
    EXPECT_EQ(blink.At(4, 8)[0], 0x00);
    EXPECT_EQ(blink.At(4, 8)[2], 0xAA);
}

TEST_F(ViewerTest, EightDotLettersMakeANarrowerPicture) {
    Write("a.ans", "text\r\n");
    ASSERT_EQ(View("--8dot --png a.png a.ans").code, 0);
    EXPECT_EQ(ReadPng("a.png").width, 640);
}

// Runs of sound in a recording: (first sample, samples, sign changes).
struct SoundRun {
    std::size_t start, length;
    int flips;
};

std::vector<SoundRun> SoundRuns(const std::vector<std::int16_t>& s) {
    std::vector<SoundRun> runs;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == 0) {
            ++i;
            continue;
        }
        SoundRun r{i, 0, 0};
        for (; i < s.size() && s[i] != 0; ++i)
            if (i > r.start && (s[i] > 0) != (s[i - 1] > 0)) ++r.flips;
        r.length = i - r.start;
        runs.push_back(r);
    }
    return runs;
}

TEST_F(ViewerTest, WavHoldsTheMusicsPitchesAndLengths) {
    // A, a pause of a quarter, then an eighth C, at tempo 120.
    Write("tune.ans",
          "before\x1B[MT120AP4C8\x0E"
          "after\r\n");
    Result r = View("--wav tune.wav --txt tune.txt tune.ans");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(Read("tune.txt"), "beforeafter\n") << "the music shows nothing";
    std::vector<SoundRun> runs = SoundRuns(LeftChannel("tune.wav"));
    ASSERT_EQ(runs.size(), 2u);
    constexpr double rate = 44100;
    EXPECT_NEAR(runs[0].length / rate, 0.438, 0.001);
    EXPECT_NEAR(runs[0].flips / 2 / 0.438, 440, 3);
    // 62 ms after the A, then the pause of 480 ms.
    EXPECT_NEAR((runs[1].start - runs[0].start - runs[0].length) / rate, 0.542, 0.001);
    EXPECT_NEAR(runs[1].length / rate, 0.219, 0.001);
    EXPECT_NEAR(runs[1].flips / 2 / 0.219, 262, 4);
}

TEST_F(ViewerTest, BaudSpeedTakesItsTimeInMachineTime) {
    // 2400 characters at 2400 baud: 240 a second, 10 s; the recording runs as long.
    std::string text;
    for (int i = 0; i < 30; ++i) text += std::string(78, char('a' + i % 26)) + "\r\n";
    ASSERT_EQ(text.size(), 2400u);
    Write("slow.ans", text);
    ASSERT_EQ(View("--baud 2400 --wav slow.wav slow.ans").code, 0);
    EXPECT_NEAR(LeftChannel("slow.wav").size() / 44100.0, 10.0, 0.001);
    ASSERT_EQ(View("--wav fast.wav slow.ans").code, 0);
    EXPECT_LT(LeftChannel("fast.wav").size(), 100u) << "at once by default";
}

// Seventeen notes too short to last, then text: the player asks for a key after each, and
// with nobody to press one the export must still run to the file's end.
TEST_F(ViewerTest, ZeroLengthNotesEndTheExport) {
    std::string notes;
    for (int i = 0; i < 17; ++i) notes += "C9999";
    Write("z.ans", "\x1B[M" + notes + "\x0E" + "after");
    Result r = View("--txt z.txt --wav z.wav z.ans");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(Read("z.txt"), "after\n");
    EXPECT_LT(LeftChannel("z.wav").size(), 44100u) << "within a second of machine time";
}

TEST_F(ViewerTest, SauceFieldsShowControlCharactersAsQuestionMarks) {
    Write("ctrl.ans", "x\x1A" + Sauce("Evil\x1B[2J",
                                      "A\x07"
                                      "B",
                                      0, 1));
    Result r = View("--info ctrl.ans");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find('\x1B'), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Evil?[2J"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("A?B"), std::string::npos) << r.output;
    Result json = View("--info --json ctrl.ans");
    ASSERT_EQ(json.code, 0) << json.output;
    EXPECT_NE(json.output.find("\"title\": \"Evil?[2J\""), std::string::npos) << json.output;
    EXPECT_NE(json.output.find("\"columns\": 80, \"rows\": 1"), std::string::npos) << json.output;
    // A file name in Latin-1, not UTF-8: the JSON stays UTF-8.
    Write("caf\xE9 \"x\".ans", "x");
    json = View("--info --json 'caf\xE9 \"x\".ans'");
    ASSERT_EQ(json.code, 0) << json.output;
    EXPECT_NE(json.output.find("\"file\": \"caf\xEF\xBF\xBD \\\"x\\\".ans\""), std::string::npos)
        << json.output;
}

// SAUCE's font name in its last 22 bytes.
std::string WithFont(const std::string& art, const std::string& font) {
    std::string r = art + "\x1A" + Sauce("Font", "Someone", 0, 2);
    r.replace(r.size() - 22, font.size(), font);
    return r;
}

TEST_F(ViewerTest, SaucesFontNamePicksTheLettersHeightOrFallsBackSayingSo) {
    Write("small.ans", WithFont("a\r\nb", "IBM VGA50"));
    Write("topaz.ans", WithFont("a\r\nb", "Amiga Topaz 1"));
    Result r = View("--png small.png small.ans");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(ReadPng("small.png").height, 2 * 8);
    r = View("--png topaz.png topaz.ans");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output,
              "orlek-view: topaz.ans: no font 'Amiga Topaz 1' here; drawn with IBM VGA\n");
    EXPECT_EQ(ReadPng("topaz.png").height, 2 * 16);
}

// The text of a picture is written in the code page its font draws.
TEST_F(ViewerTest, TextIsWrittenInTheFontsCodePage) {
    struct Case {
        const char* font;
        const char* text;  // of the bytes 0x80 0xD0 0xB1
    };
    // Code page 869 has no letter at 0x80.
    for (const Case& c : {Case{"", "Ç╨▒"}, Case{"IBM VGA 866", "А╨▒"}, Case{"IBM VGA 850", "Çð▒"},
                          Case{"IBM EGA 869", "?Τ▒"}}) {
        Write("cp.ans", WithFont("\x80\xD0\xB1", c.font));
        Result r = View("--txt cp.txt cp.ans");
        ASSERT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(Read("cp.txt"), std::string(c.text) + "\n") << c.font;
    }
}

TEST_F(ViewerTest, StandardInputAndAFolderOfPngs) {
    Write("a.ans", "first\r\n");
    Write("b.ans", "second\r\nrow\r\n");
    Result r = View("--txt in.txt - < b.ans");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(Read("in.txt"), "second\nrow\n");
    fs::create_directory("pngs");
    r = View("--png-dir pngs a.ans b.ans missing.ans");
    EXPECT_NE(r.code, 0) << "one file failed";
    EXPECT_EQ(r.output, "orlek-view: missing.ans: No such file or directory\n");
    EXPECT_EQ(ReadPng("pngs/a.ans.png").height, 16);
    EXPECT_EQ(ReadPng("pngs/b.ans.png").height, 32);
    // A second file of the same name does not take the first one's PNG.
    fs::create_directory("other");
    Write("other/a.ans", "one\r\ntwo\r\nthree\r\n");
    r = View("--png-dir pngs a.ans other/a.ans b.ans");
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.output, "orlek-view: other/a.ans: its PNG would replace the one of a.ans\n");
    EXPECT_EQ(ReadPng("pngs/a.ans.png").height, 16);
    r = View("--scale 2 --png big.png b.ans");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(ReadPng("big.png").width, 2 * 720);
    EXPECT_EQ(ReadPng("big.png").height, 2 * 32);
}

// Under script(1) stderr is a terminal: a file over 1 MB shows how far it has come, and the
// line is wiped when done; a small one, or stderr that is no terminal, shows nothing.
// A row of text art as a BIN: the cells given, then blanks to the 80 columns of the canvas.
std::string Row80(const std::string& cells) {
    std::string row = cells;
    while (row.size() < 160) row += " \x07";
    return row;
}

struct KindCase {
    const char* name;
    const char* file;
    std::string bytes;
    std::string args;
    std::string bin;  // the cells written
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewerKind : public ViewerTest, public ::testing::WithParamInterface<KindCase> {};

// --kind reads a file as the kind it names whatever its name says, --columns sets its width.
TEST_P(ViewerKind, ReadsTheFileAsTheKindAndWidthAskedFor) {
    const KindCase& c = GetParam();
    Write(c.file, c.bytes);
    Result r = View(c.args + " --bin out.bin " + c.file);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(Read("out.bin"), c.bin);
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, ViewerKind,
    ::testing::Values(
        KindCase{"pcboard_by_name", "a.pcb", "@X1Fhi", "", Row80("h\x1Fi\x1F")},
        KindCase{"pcboard_asked_for", "a.ans", "@X1Fhi", "--kind pcboard", Row80("h\x1Fi\x1F")},
        KindCase{"ansi_asked_for_prints_pcboard_codes", "a.pcb", "@X1Fhi", "--kind ansi",
                 Row80("@\x07X\x07"
                       "1\x07"
                       "F\x07h\x07i\x07")},
        KindCase{"avatar_code_is_a_letter_in_ansi", "a.ans", "\x16\x01\x1Fhi", "",
                 Row80("\x16\x07\x01\x07\x1F\x07h\x07i\x07")},
        KindCase{"avatar_asked_for", "a.ans", "\x16\x01\x1Fhi", "--kind avatar",
                 Row80("h\x1Fi\x1F")},
        KindCase{"bin_asked_for_with_columns", "a.ans",
                 "A\x1F"
                 "B\x2F"
                 "C\x3F"
                 "D\x4F",
                 "--kind bin --columns 2",
                 "A\x1F"
                 "B\x2F"
                 "C\x3F"
                 "D\x4F"},
        KindCase{"text_wraps_at_the_columns_given", "a.ans", "abcdef", "--columns 4",
                 std::string("a\x07"
                             "b\x07"
                             "c\x07"
                             "d\x07"
                             "e\x07"
                             "f\x07 \x07 \x07")}),
    [](const ::testing::TestParamInfo<KindCase>& test) { return std::string(test.param.name); });

struct PngForm {
    const char* name;
    std::string art;
    std::string args;
    int width, height;
    int bit_depth, colour_type;  // of the PNG's header: 3 a palette, 2 RGB
};

void PrintTo(const PngForm& c, std::ostream* os) {
    *os << c.name;
}

class ViewerPngForm : public ViewerTest, public ::testing::WithParamInterface<PngForm> {};

// 24-bit colours in the PabloDraw form, `count` cells of them.
std::string RgbCells(int count) {
    std::string art;
    for (int i = 0; i < count; ++i)
        art += "\x1B[1;" + std::to_string(i % 256) + ";" + std::to_string(i / 256 * 40) + ";7t\xDB";
    return art;
}

// Pictures of few colours are palette PNGs, of four bits for the 16 of text; --scale and
// --retina multiply the pixels.
TEST_P(ViewerPngForm, TakesTheSmallestFormThatHoldsItsColours) {
    const PngForm& c = GetParam();
    Write("art.ans", c.art);
    Result r = View(c.args + " --png out.png art.ans");
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string png = Read("out.png");
    ASSERT_GE(png.size(), 26u);
    auto word32 = [&](std::size_t at) {
        return int(std::uint8_t(png[at])) << 24 | int(std::uint8_t(png[at + 1])) << 16 |
               int(std::uint8_t(png[at + 2])) << 8 | int(std::uint8_t(png[at + 3]));
    };
    EXPECT_EQ(word32(16), c.width);
    EXPECT_EQ(word32(20), c.height);
    EXPECT_EQ(int(png[24]), c.bit_depth);
    EXPECT_EQ(int(png[25]), c.colour_type);
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, ViewerPngForm,
    ::testing::Values(PngForm{"sixteen_colours", "\x1B[1;31mred", "", 720, 16, 4, 3},
                      PngForm{"scale_3", "\x1B[1;31mred", "--scale 3", 3 * 720, 3 * 16, 4, 3},
                      PngForm{"retina", "\x1B[1;31mred", "--retina", 2 * 720, 2 * 16, 4, 3},
                      PngForm{"some_24_bit_colours", RgbCells(20), "", 720, 16, 8, 3},
                      PngForm{"over_256_colours", RgbCells(300), "", 720, 4 * 16, 8, 2}),
    [](const ::testing::TestParamInfo<PngForm>& test) { return std::string(test.param.name); });

TEST_F(ViewerTest, LargeInputShowsItsProgressOnATerminal) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
    std::string big;
    while (big.size() < (1u << 20) + 1000) big += "\x1B[31mred\x1B[32mgreen\r\n";
    Write("big.ans", big);
    Write("small.ans", "small\r\n");
    const std::string view = std::string(ORLEK_BINARY_DIR) + "/orlek-view";
    Result r = View("--png big.png big.ans");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output, "") << "no terminal, no progress";
    auto on_terminal = [&](const std::string& args) {
        std::string cmd = "script -q -e -c '" + view + " " + args + "' /dev/null 2>&1";
        std::FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        EXPECT_EQ(pclose(p), 0) << cmd;
        return out;
    };
    std::string shown = on_terminal("--png big.png big.ans");
    EXPECT_NE(shown.find("orlek-view: big.ans: reading"), std::string::npos) << shown;
    EXPECT_NE(shown.find("orlek-view: big.ans: drawing"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\x1B[K"), std::string::npos) << "wiped at the end";
    EXPECT_EQ(on_terminal("--png small.png small.ans").find("orlek-view"), std::string::npos);
}

// A disk that fills up while each output is written: one line with the system's reason, a
// non-zero exit, and nothing left on it.
TEST_F(ViewerTest, AFullDiskIsReportedWithItsReasonAndLeavesNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    fs::create_directory("full");
    if (std::system("mount -t tmpfs -o size=16k tmpfs full 2>/dev/null") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    struct Unmount {
        ~Unmount() { std::system("umount full"); }
    } unmount;
    std::string big;
    for (int i = 0; i < 6000; ++i)
        big += "\x1B[3" + std::to_string(i % 8) + "m" + std::to_string(i) + "\r\n";
    Write("big.ans", big + "\x1B[MT255L64" + std::string(400, 'C') + "\x0E");
    for (const char* out : {"--png full/o.png", "--bin full/o.bin", "--txt full/o.txt",
                            "--wav full/o.wav", "--gif full/o.gif"}) {
        Result r = View(std::string(out) + " big.ans");
        std::string name = std::string(out).substr(std::string(out).find(' ') + 1);
        EXPECT_NE(r.code, 0) << out;
        EXPECT_EQ(r.output, "orlek-view: " + name + ": No space left on device\n") << out;
        EXPECT_TRUE(fs::is_empty("full")) << out;
    }
}

struct Gif {
    std::vector<int> delays;                        // hundredths of a second
    std::vector<std::vector<std::uint8_t>> frames;  // RGB
    int width = 0, height = 0;
};

Gif ReadGif(const fs::path& path) {
    Gif out;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) return out;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock gcb{};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        out.delays.push_back(gcb.DelayTime);
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        std::vector<std::uint8_t> rgb;
        for (int p = 0; p < image.ImageDesc.Width * image.ImageDesc.Height; ++p) {
            const GifColorType& c = map->Colors[image.RasterBits[p]];
            rgb.insert(rgb.end(), {c.Red, c.Green, c.Blue});
        }
        out.frames.push_back(rgb);
    }
    DGifCloseFile(gif, &error);
    return out;
}

// At 300 baud a byte comes every 1/30 s: a frame for each letter, one for the cleared
// screen, each lasting until the next, and the last one the picture.
TEST_F(ViewerTest, GifPlaysTheAnimationInMachineTimeAndEndsOnThePicture) {
    Write("anim.ans", "one\x1B[2Jtwo");
    Result r = View(
        "--baud 300 --gif anim.gif --wav anim.wav --png anim.png --bin anim.bin "
        "anim.ans");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(Read("anim.bin").size(), 160u) << "one row: the last frame";
    Gif gif = ReadGif("anim.gif");
    // Frames start at 0, 1/30, 2/30, 3/30 (one), 7/30 (cleared), 8/30, 9/30, 10/30 (two).
    EXPECT_EQ(gif.delays, (std::vector<int>{3, 4, 3, 13, 4, 3, 3, 1}));
    EXPECT_NEAR(LeftChannel("anim.wav").size() / 44100.0, 10 / 30.0, 0.001);
    Png png = ReadPng("anim.png");
    ASSERT_EQ(gif.width, png.width);
    ASSERT_EQ(gif.height, png.height);
    ASSERT_FALSE(gif.frames.empty());
    const std::vector<std::uint8_t>& last = gif.frames.back();
    int differing = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x)
            for (int k = 0; k < 3; ++k)
                differing +=
                    last[std::size_t(y * png.width + x) * 3 + std::size_t(k)] != png.At(x, y)[k];
    EXPECT_EQ(differing, 0);
}

struct BadInput {
    const char* name;
    std::string args;
    std::string message;  // the line names the file and the reason
    bool needs_unprivileged = false;
};

void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

class ViewerBadInput : public ViewerTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(ViewerBadInput, GetsOneLineAndAnErrorCodeAndLeavesNothingBehind) {
    const BadInput& c = GetParam();
    if (c.needs_unprivileged && geteuid() == 0) GTEST_SKIP() << "root reads every file";
    Write("good.ans", "hello\r\n");
    Write("locked.ans", "hello\r\n");
    chmod("locked.ans", 0);
    fs::create_directory("folder");
    { std::ofstream big("big.ans", std::ios::binary); }
    fs::resize_file("big.ans", (16u << 20) + 1);
    // 500 whole notes at tempo 32, 7.5 s each: over an hour of music.
    Write("long.ans", "\x1B[MT32L1" + std::string(500, 'C') + "\x0E");
    Write("tall.ans", "\x1B[100000Bx");
    // Ten minutes and one character at 28,800 baud; an hour and one at 10.
    { std::ofstream slow("slow.ans", std::ios::binary); }
    fs::resize_file("slow.ans", 600 * 2880 + 1);
    Write("slower.ans", std::string(3601, 'x'));
    Write("plain.xb", "hello\r\n");
    std::string wide = "wide\x1A" + Sauce("Wide", "Someone", 0, 1);
    wide[5 + 96] = char(5000 & 0xFF);
    wide[5 + 97] = char(5000 >> 8);
    Write("wide.ans", wide);
    // 4096 columns and 10,000 rows: far fewer rows than the limit, but 41 million cells.
    std::string huge = "\x1B[9999Bx\x1A" + Sauce("Huge", "Someone", 0, 1);
    huge[9 + 96] = char(4096 & 0xFF);
    huge[9 + 97] = char(4096 >> 8);
    Write("huge.ans", huge);
    auto listing = [] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> before = listing();

    Result r = View(c.args);
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.output, "orlek-view: " + c.message + "\n");
    EXPECT_EQ(listing(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, ViewerBadInput,
    ::testing::Values(
        BadInput{"missing_file", "missing.ans", "missing.ans: No such file or directory"},
        BadInput{"unreadable_file", "locked.ans", "locked.ans: Permission denied", true},
        BadInput{"directory", "folder", "folder: is a directory"},
        BadInput{"over_16_mb", "big.ans", "big.ans: is larger than 16 MB"},
        BadInput{"output_in_missing_folder", "--png nowhere/out.png good.ans",
                 "nowhere/out.png: No such file or directory"},
        BadInput{"output_is_a_directory", "--bin folder good.ans", "folder: is a directory"},
        BadInput{"second_output_unwritable", "--txt out.txt --wav nowhere/out.wav good.ans",
                 "nowhere/out.wav: No such file or directory"},
        BadInput{"gif_in_missing_folder", "--gif nowhere/out.gif good.ans",
                 "nowhere/out.gif: No such file or directory"},
        BadInput{"one_path_for_two_outputs", "--png same --txt same good.ans",
                 "'same' is given to two outputs (see orlek-view --help)"},
        BadInput{"output_is_the_input", "--png ./good.ans good.ans",
                 "'./good.ans' is the file read, not an output (see orlek-view --help)"},
        BadInput{"music_over_an_hour", "--wav out.wav long.ans",
                 "long.ans: has music that would play for over 1 hour"},
        BadInput{"gif_of_over_10_minutes", "--gif out.gif slow.ans",
                 "slow.ans: would take over 10 minutes to arrive at 28800 baud, too long for a "
                 "GIF"},
        BadInput{"wav_of_over_an_hour", "--wav out.wav --baud 10 slower.ans",
                 "slower.ans: would take over 1 hour to arrive at 10 baud, too long for a WAV"},
        BadInput{"taller_than_100000_rows", "--png out.png tall.ans",
                 "tall.ans: is taller than 100000 rows"},
        BadInput{"over_16_million_cells", "--png out.png huge.ans",
                 "huge.ans: has more than 16777216 cells"},
        BadInput{"xb_without_its_header", "--png out.png --txt out.txt plain.xb",
                 "plain.xb: has no XBIN header"},
        BadInput{"sauce_width_over_4096", "--bin out.bin wide.ans",
                 "wide.ans: SAUCE gives a width of 5000 columns, more than 4096"}),
    [](const ::testing::TestParamInfo<BadInput>& test) { return std::string(test.param.name); });

// Art wider than the window: playback follows the cursor to the right, Home goes back to the
// left edge, the arrows scroll across.
TEST_F(ViewerTest, WideArtScrollsAcrossAndPlaybackFollowsTheCursor) {
    std::string record = Sauce("Wide", "Someone", 0, 1);
    record[96] = char(160);
    Write("wide.ans", "L\x1B[94CR\x1A" + record);
    Write("keys.txt",
          "wait 500\nshot followed\nkey Home\nwait 100\nshot home\nkey Right\nwait 100\n"
          "shot right\nkey Esc\n");
    Result r = View("--baud 9600 wide.ans", "ORLEK_FRONTEND=headless ORLEK_SCRIPT=keys.txt");
    EXPECT_EQ(r.code, 0) << r.output;
    auto first_line = [](const char* shot) {
        std::string text = Read(std::string(shot) + ".txt");
        std::string line = text.substr(0, text.find('\n'));
        return line.substr(0, line.find_last_not_of(' ') + 1);
    };
    // The cursor ends after the R in column 96: the view shows columns 18 to 97.
    EXPECT_EQ(first_line("followed"), std::string(78, ' ') + "R");
    EXPECT_EQ(first_line("home"), "L");
    // A quarter of the window to the right: columns 21 to 100.
    EXPECT_EQ(first_line("right"), std::string(75, ' ') + "R");
}

}  // namespace

namespace {

// The keys, through the headless runner's key script: paging, the ends, the next file, Esc.
TEST_F(ViewerTest, KeysPageThroughTheWholePictureAndTheFiles) {
    std::string tall;
    for (int i = 1; i <= 60; ++i) tall += "line " + std::to_string(i) + "\r\n";
    Write("tall.ans", tall);
    Write("next.ans", "the next file\r\n");
    Write("keys.txt",
          "wait 200\nshot top\nkey PgDn\nwait 100\nshot page\nkey Down Down\nwait 100\n"
          "shot down\nkey End\nwait 100\nshot end\nkey Home\nwait 100\nshot home\nkey Space\n"
          "wait 100\nshot next\nkey Left\nwait 100\nshot back\nkey Esc\n");
    Result r =
        View("tall.ans missing.ans next.ans", "ORLEK_FRONTEND=headless ORLEK_SCRIPT=keys.txt");
    EXPECT_EQ(r.code, 1) << "one file was missing";
    EXPECT_EQ(r.output, "orlek-view: missing.ans: No such file or directory\n")
        << "reported, and the others shown";
    auto first_line = [](const char* shot) {
        std::string text = Read(std::string(shot) + ".txt");
        std::string line = text.substr(0, text.find('\n'));
        return line.substr(0, line.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(first_line("top"), "line 1");
    EXPECT_EQ(first_line("page"), "line 26");
    EXPECT_EQ(first_line("down"), "line 28");
    // 60 rows: the last screen begins at row 36.
    EXPECT_EQ(first_line("end"), "line 36");
    EXPECT_EQ(first_line("home"), "line 1");
    EXPECT_EQ(first_line("next"), "the next file");
    EXPECT_EQ(first_line("back"), "line 1");
}

}  // namespace

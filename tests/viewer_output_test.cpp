// The viewer's files: text in the code page of the art's font, and, while they are written, a
// crash that removes the parts still in progress and nothing else (neither a finished file
// nor a part that was given up), then dies of its signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/art_fonts.h"
#include "frontend/exit_signals.h"
#include "support/temp_dir.h"
#include "viewer/output.h"

namespace {

namespace fs = std::filesystem;
namespace sig = frontend::exit_signals;

std::string TextOf(const std::vector<std::uint8_t>& bytes, int code_page) {
    viewer::Canvas canvas;
    canvas.width = int(bytes.size());
    for (std::uint8_t b : bytes) {
        viewer::Cell cell;
        cell.ch = b;
        canvas.cells.push_back(cell);
    }
    return viewer::CanvasText(canvas, code_page);
}

struct LetterCase {
    int code_page;
    std::vector<std::uint8_t> bytes;
    const char* text;  // their letters, as Unicode names them
};

TEST(ViewerText, LettersAboveTheAsciiRangeAreTheFontsCodePages) {
    for (const LetterCase& c : {
             LetterCase{437, {0x80, 0xB1, 0xDB, 0xE0}, "\u00C7\u2592\u2588\u03B1"},
             LetterCase{866, {0x80, 0xA0, 0xE0, 0xF0}, "\u0410\u0430\u0440\u0401"},
             LetterCase{850, {0x9B, 0x9D, 0xD0, 0xE7}, "\u00F8\u00D8\u00F0\u00FE"},
             LetterCase{737, {0x80, 0x97, 0x98, 0xE0}, "\u0391\u03A9\u03B1\u03C9"},
             LetterCase{852, {0x85, 0xA5}, "\u016F\u0105"},
             LetterCase{855, {0x80, 0xE0}, "\u0452\u042F"},
             LetterCase{775, {0x80, 0xA0}, "\u0106\u0100"},
             LetterCase{862, {0x80}, "\u05D0"},
             // 869 has no letter at 0x80.
             LetterCase{869, {0x80, 0xD0}, "?\u03A4"},
             // Below 128 every code page draws the PC's pictures.
             LetterCase{737,
                        {0x01, 0x10, 'A'},
                        "\u263A\u25BA"
                        "A"},
         }) {
        EXPECT_EQ(TextOf(c.bytes, c.code_page), std::string(c.text) + "\n") << c.code_page;
    }
}

// A code page a font is drawn in never falls back to 437's letters for its text.
TEST(ViewerText, EveryFontsCodePageHasItsOwnLetters) {
    std::vector<std::uint8_t> upper;
    for (int b = 128; b < 256; ++b) upper.push_back(std::uint8_t(b));
    const std::string cp437 = TextOf(upper, 437);
    int code_pages = 0;
    for (int cp = 1; cp < 1000; ++cp) {
        if (cp == 437 || !assets::FindArtFont(cp, 16)) continue;
        ++code_pages;
        EXPECT_NE(TextOf(upper, cp), cp437) << cp;
        if (cp != 866) {
            EXPECT_NE(assets::CodePageLetters(cp), nullptr) << cp;
        }
    }
    EXPECT_GT(code_pages, 0);
}

struct CrashCase {
    const char* name;
    int number;
};

void PrintTo(const CrashCase& c, std::ostream* os) {
    *os << c.name;
}

// Two outputs in progress, one finished and one given up, then the crash.
void CrashWhileWriting(const fs::path& dir, int number) {
    const std::string done = (dir / "done.png").string();
    const std::string open_png = (dir / "open.png").string();
    const std::string open_txt = (dir / "open.txt").string();
    const std::string given_up = (dir / "given-up.bin").string();
    sig::Install([](int) {});
    std::string why;
    viewer::PendingOutput finished, png, txt;
    if (!finished.Reserve(done, why) || !finished.Commit(why)) std::_Exit(10);
    {
        viewer::PendingOutput dropped;
        if (!dropped.Reserve(given_up, why)) std::_Exit(11);
    }
    // A reader's files under the names of parts that are over are not touched.
    for (const std::string& path : {done, given_up}) {
        std::FILE* f = std::fopen((path + ".orlek-view-part").c_str(), "w");
        if (!f) std::_Exit(12);
        std::fclose(f);
    }
    if (!png.Reserve(open_png, why) || !txt.Reserve(open_txt, why)) std::_Exit(13);
    std::raise(number);
}

class ViewerOutputCrash : public testing::TestWithParam<CrashCase> {};

TEST_P(ViewerOutputCrash, RemovesThePartsInProgressAndKeepsFinishedFiles) {
    testing_support::TempDir dir(testing_support::TempDir::stay);
    const std::string done = (dir.path() / "done.png").string();
    const std::string open_png = (dir.path() / "open.png").string();
    const std::string open_txt = (dir.path() / "open.txt").string();
    const std::string given_up = (dir.path() / "given-up.bin").string();
    const int number = GetParam().number;
    EXPECT_EXIT(CrashWhileWriting(dir.path(), number), testing::KilledBySignal(number), "");
    EXPECT_TRUE(fs::exists(done));
    EXPECT_TRUE(fs::exists(done + ".orlek-view-part"));
    EXPECT_TRUE(fs::exists(given_up + ".orlek-view-part"));
    EXPECT_FALSE(fs::exists(open_png + ".orlek-view-part"));
    EXPECT_FALSE(fs::exists(open_txt + ".orlek-view-part"));
    EXPECT_FALSE(fs::exists(open_png));
}

INSTANTIATE_TEST_SUITE_P(Signals, ViewerOutputCrash,
                         testing::Values(CrashCase{"SEGV", SIGSEGV}, CrashCase{"BUS", SIGBUS},
                                         CrashCase{"FPE", SIGFPE}, CrashCase{"ILL", SIGILL},
                                         CrashCase{"ABRT", SIGABRT}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace

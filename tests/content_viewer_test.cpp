// The article viewer's line table and status line, and the saver: line splitting, the gauge
// and percentage, the plain text of saved lines, and a save that cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "content/article_viewer.h"
#include "content/saving.h"
#include "pc/dos_files.h"
#include "pc/memory.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/text.h"
#include "support/e2e.h"
#include "support/machine.h"

namespace fs = std::filesystem;
using testing_support::ExitCodeOf;

namespace {

// Base for the tests that need the viewer's state: each starts from a reset machine and viewer
// with a newly taken line table, so no text or view carries over from the test before. SplitLines
// is called only after TakeLineTable.
class ViewerState : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetAll();
        pc::memory::Reset();
        content::ResetArticleViewer();
        content::TakeLineTable();
    }
    void TearDown() override {
        content::ResetArticleViewer();
        pc::dos::Reset();
    }

    static void Split(std::string_view text, int lines) {
        // Exactly the text's bytes, so that a read past them is a read past the buffer.
        std::vector<std::uint8_t> buffer(text.begin(), text.end());
        content::SplitLines(buffer.data(), buffer.size(), lines);
    }
};

TEST_F(ViewerState, SplitLinesEndsLinesAtCrAndSkipsLineFeeds) {
    Split("AB\r\nCD\r", 1);
    EXPECT_EQ(content::LineAt(0), "AB");
    EXPECT_EQ(content::LineAt(1), "CD");
    // With no CR between them, AB and CD join into one line. Entry 1 held "CD" from the first
    // split, so finding it empty also shows that a new split clears what it does not fill.
    Split("AB\nCD\r", 1);
    EXPECT_EQ(content::LineAt(0), "ABCD");
    EXPECT_EQ(content::LineAt(1), "");
}

TEST_F(ViewerState, SplitLinesKeepsTheFirst255CharactersAndLooksNoFurtherThanLineN) {
    std::string long_line(300, 'x');
    // Index 254 is the 255th character, the last one kept. The 45 after it are dropped up to the
    // CR and do not spill into entry 2, which is why "two" is still found there.
    long_line[254] = 'y';
    Split("by\r" + long_line + "\r" + "two\rthree\r", 2);
    EXPECT_EQ(content::LineAt(1).size(), 255u);
    EXPECT_EQ(content::LineAt(1).back(), 'y');
    EXPECT_EQ(content::LineAt(2), "two");
    EXPECT_EQ(content::LineAt(3), "") << "line N + 1 is not looked at";
}

TEST_F(ViewerState, SplitLinesStopsAtTheEndOfATextShorterThanItsCount) {
    // The last line has no CR, and the end of the text closes it just as well.
    Split("by\rone\rtwo", 200);
    EXPECT_EQ(content::LineAt(1), "one");
    EXPECT_EQ(content::LineAt(2), "two");
    for (int i = 3; i <= 200; ++i) EXPECT_EQ(content::LineAt(i), "") << "line " << i;
    // A count beyond the table fills only its 200 body slots.
    Split(std::string(400, '\r'), 1000);
    EXPECT_EQ(content::LineAt(200), "");
}

struct GaugeCase {
    const char* name;
    int lines, top_line;
    int full;             // full cells (219)
    bool half;            // then one half cell (215)
    const char* percent;  // columns 56 to 59
};

void PrintTo(const GaugeCase& c, std::ostream* os) {
    *os << c.name;
}

class StatusLine : public ViewerState, public ::testing::WithParamInterface<GaugeCase> {};

// Column and row count from 1, as on the screen. A cell is two bytes, character then attribute, so
// the step is 2 and the attributes are passed over.
std::string Cells(int column, int row, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c)
        text += char(screen::TextScreen()[(row - 1) * pc::vga::text_row_bytes + (c - 1) * 2]);
    return text;
}

TEST_P(StatusLine, DrawsTheGaugeAndThePercentageWithHalvesToEven) {
    const GaugeCase& c = GetParam();
    content::testing::SetView(c.lines, c.top_line);
    content::DrawStatusLine();
    std::string gauge(std::size_t(c.full), '\xDB');
    if (c.half) gauge += '\xD7';
    // The gauge spans columns 3 to 52; what is not filled must show the empty cell (216), so
    // leftovers of a longer gauge would fail here.
    gauge.resize(50, '\xD8');
    EXPECT_EQ(Cells(3, 24, 50), gauge);
    EXPECT_EQ(Cells(56, 24, 4), c.percent);
    // The attribute byte of column 56. The mask keeps the text colour, bright white, and leaves
    // the background unchecked.
    EXPECT_EQ(screen::TextScreen()[23 * pc::vga::text_row_bytes + 55 * 2 + 1] & 0x0F, 15);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusLine,
    ::testing::Values(GaugeCase{"n73_opening", 73, 1, 11, false, "22 %"},
                      GaugeCase{"n73_end", 73, 58, 50, false, "100%"},
                      GaugeCase{"n171_opening_odd_shows_a_half_cell", 171, 1, 4, true, " 9 %"},
                      // 21 x 100 / 40 = 52.5 and 19 x 100 / 40 = 47.5
                      GaugeCase{"n40_half_percent_down_to_even", 40, 6, 26, false, "52 %"},
                      GaugeCase{"n40_half_percent_up_to_even", 40, 4, 24, false, "48 %"},
                      // 18 x 50 / 200 = 4.5 and 22 x 50 / 200 = 5.5
                      GaugeCase{"n200_half_cell_down_to_even", 200, 3, 3, true, " 9 %"},
                      GaugeCase{"n200_half_cell_up_to_even", 200, 7, 5, true, "11 %"},
                      // 198 x 100 / 200 = 99 is shown as 100
                      GaugeCase{"n200_ninety_nine_shows_100", 200, 183, 50, false, "100%"}),
    [](const ::testing::TestParamInfo<GaugeCase>& test) { return std::string(test.param.name); });

TEST_F(ViewerState, StatusLineLeavesTheGaugeWhenLengthAndParityStay) {
    content::testing::SetView(200, 1);  // 16 x 50 / 200 = 4 cells, 8 %
    content::DrawStatusLine();
    // A foreign character in the gauge's first cell, column 3, tells whether the next draw writes
    // that cell again.
    screen::TextScreen()[23 * pc::vga::text_row_bytes + 2 * 2] = 'z';
    content::testing::SetView(200, 1);
    content::DrawStatusLine();
    EXPECT_EQ(Cells(3, 24, 1), "\xDB") << "a fresh opening draws the whole gauge";
    screen::TextScreen()[23 * pc::vga::text_row_bytes + 2 * 2] = 'z';
    content::DrawStatusLine();
    EXPECT_EQ(Cells(3, 24, 1), "z") << "the same length and parity leave the cells";
}

struct SaverCase {
    const char* name;
    std::string line, saved;
};

void PrintTo(const SaverCase& c, std::ostream* os) {
    *os << c.name;
}

class SavedLine : public ::testing::TestWithParam<SaverCase> {};

// A sequence ends at its own final letter, so the C of "Code" after a colour is text and not a
// cursor move. A forward move of n becomes n blanks, and one without a readable number becomes
// none.
TEST_P(SavedLine, DropsColourSequencesAndTurnsCursorForwardIntoBlanks) {
    EXPECT_EQ(content::PlainBodyLine(GetParam().line), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavedLine,
    ::testing::Values(SaverCase{"sgr_dropped", "\x1b[0;1;31mHello", "Hello"},
                      SaverCase{"forward_5", "A\x1b[5CB", "A     B"},
                      SaverCase{"forward_12", "A\x1b[12CB", "A" + std::string(12, ' ') + "B"},
                      SaverCase{"forward_not_a_number", "A\x1b[xCB", "AB"},
                      SaverCase{"forward_blank_then_digit", "A\x1b[ 3CB", "A   B"},
                      SaverCase{"sequence_cut_by_the_line_end", "AB\x1b[1;3", "AB"},
                      SaverCase{"escape_last", "AB\x1b", "AB"},
                      SaverCase{"colour_ended_before_a_c", "\x1b[0mCode", "Code"},
                      SaverCase{"empty_colour_before_a_c", "\x1b[mCat", "Cat"},
                      SaverCase{"plain", "plain text", "plain text"}, SaverCase{"empty", "", ""}),
    [](const ::testing::TestParamInfo<SaverCase>& test) { return std::string(test.param.name); });

TEST(SavedText, HasTheHeaderAndOneCrLfLinePerBodyLine) {
    EXPECT_EQ(content::PlainByLine("\x1b[1;37mZhuk \x1b[1;30m/ OTV"), "Zhuk / OTV");
    testing_support::ResetAll();
    content::ResetArticleViewer();
    content::TakeLineTable();
    std::string text = "\x1b[1;37mZhuk\r\n";
    for (int i = 1; i <= 43; ++i) text += i == 7 ? "\r\n" : "line " + std::to_string(i) + "\r\n";
    content::SplitLines(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 43);

    std::string saved = content::SavedText("\x1b[1;37mZhuk", "Stars Effect", 43);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < saved.size();) {
        std::size_t end = saved.find("\r\n", at);
        // This has to stop the test: with npos, end + 2 wraps round to 1 and the loop would never
        // finish.
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        lines.push_back(saved.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 48u);
    EXPECT_EQ(lines[0], "Article: Zhuk");
    EXPECT_EQ(lines[1], "Name: Stars Effect");
    EXPECT_EQ(lines[2].size(), 72u);
    EXPECT_EQ(lines[3], std::string(72, '\xF7'));
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "line 1");
    EXPECT_EQ(lines[11], "") << "an empty body line stays an empty line";
    EXPECT_EQ(lines[47], "line 43");
    content::ResetArticleViewer();
}

// A save that cannot be written ends the run with the runtime error, leaves no part of its
// file behind and does not touch the other files of the directory.
class SaveFailure : public ViewerState {
protected:
    void SetUp() override {
        ViewerState::SetUp();
        // The directory comes first because the file names here are relative and must land in it.
        dir_.emplace();
        std::ofstream("keep.txt") << "the reader's own file";
        std::string text = "by\r\n";
        // 40 lines of 202 bytes make about 8 KB, well over the 1000 bytes that SaveOnAFullDisk
        // allows.
        for (int i = 1; i <= 40; ++i) text += std::string(200, 'x') + "\r\n";
        Split(text, 40);
        content::testing::SetView(40, 1);
    }
    void TearDown() override {
        // Checked after every test of this fixture, and before dir_ is reset, while the file still
        // exists.
        EXPECT_EQ(e2e::ReadAll("keep.txt"), "the reader's own file");
        ViewerState::TearDown();
        dir_.reset();
    }
    std::optional<testing_support::TempDir> dir_;
};

TEST_F(SaveFailure, NameTakenByADirectoryEndsWithError5AtCreate) {
    fs::create_directory("stars.txt");
    EXPECT_EQ(ExitCodeOf([] { content::SaveArticle("stars.txt", "Stars Effect"); }), 5);
    EXPECT_TRUE(fs::is_directory("stars.txt"));
}

// A file size limit stands in for a full disk: the write stops short.
int SaveOnAFullDisk() {
    struct rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit limit = old_limit;
    // Only the soft limit is lowered; the hard one stays, so an ordinary process may raise it back
    // afterwards.
    limit.rlim_cur = 1000;
    // Passing the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets the
    // write fail with an error the saver can handle.
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = ExitCodeOf([] { content::SaveArticle("stars.txt", "Stars Effect"); });
    // The limit must be lifted before returning, since a caller may go on to save with room in the
    // same process.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    return code;
}

std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    // Directory order is unspecified. The sort is by byte value, so "Stars.TXT" comes before
    // "keep.txt".
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SaveFailure, FullDiskEndsWithError101AndLeavesNoPartOfTheFile) {
    EXPECT_EQ(SaveOnAFullDisk(), 101);
    // Comparing the whole listing also catches a leftover under some other name.
    EXPECT_EQ(Entries(), std::vector<std::string>{"keep.txt"});
}

TEST_F(SaveFailure, FullDiskKeepsTheEarlierSaveAsItWas) {
    // The name differs from "stars.txt" in case only: the save has to find this file and not put a
    // second one beside it.
    std::ofstream("Stars.TXT") << "saved before";
    // Owner-only access differs from what a new file gets under a usual umask, so a replacement
    // that lost the permissions would show.
    fs::permissions("Stars.TXT", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(SaveOnAFullDisk(), 101);
    EXPECT_EQ(e2e::ReadAll("Stars.TXT"), "saved before");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Stars.TXT", "keep.txt"}));
    // Saved again with room, the new text takes its place, name and permissions kept.
    content::SaveArticle("stars.txt", "Stars Effect");
    EXPECT_EQ(e2e::ReadAll("Stars.TXT").rfind("Article: ", 0), 0u);
    EXPECT_EQ(fs::status("Stars.TXT").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Stars.TXT", "keep.txt"}));
}

}  // namespace

// The small-terminal notice fits the terminal whatever its size, and says as much as fits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/size_notice.h"

namespace {

struct NoticeCase {
    const char* name;
    int columns, rows;
    std::vector<std::string> lines;  // the notice; empty: it only has to fit and say the size
};

// googletest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.name;
}

class SizeNotice : public testing::TestWithParam<NoticeCase> {};

TEST_P(SizeNotice, FitsAndSaysAsMuchAsFits) {
    const NoticeCase& c = GetParam();
    std::vector<std::string> lines = frontend::term::SizeNotice(c.columns, c.rows);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(int(lines.size()), c.rows);
    std::string all;
    for (const std::string& line : lines) {
        EXPECT_FALSE(line.empty());
        EXPECT_LE(int(line.size()), c.columns) << line;
        // The space keeps words of neighbouring lines apart, so a size broken across two lines
        // would not be found by the search below.
        all += line + " ";
    }
    // An exact text is compared where the case gives one; only the 20x10 case leaves it empty.
    if (!c.lines.empty())
        EXPECT_EQ(lines, c.lines);
    else
        EXPECT_NE(all.find(std::to_string(c.columns) + "x" + std::to_string(c.rows)),
                  std::string::npos)
            << all;
}

// The wording shrinks with the room. At 60x1 both sentences share one row of 58 characters, at 6x1
// only the wanted size is left, at 2x3 that is split over three rows, and a single cell gets just
// a mark.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeNotice,
    testing::Values(
        NoticeCase{"OneColumnShortOfTheScreen",
                   79,
                   25,
                   {"The terminal is 79x25.", "Please enlarge it to at least 80x25."}},
        NoticeCase{"TwentyByTen", 20, 10, {}},
        NoticeCase{"TwentyByTwo", 20, 2, {"20x2: enlarge it to", "80x25."}},
        NoticeCase{"OneRow", 60, 1, {"The terminal is 60x1. Please enlarge it to at least 80x25."}},
        NoticeCase{"SixByOne", 6, 1, {"80x25"}}, NoticeCase{"TwoByThree", 2, 3, {"80", "x2", "5"}},
        NoticeCase{"OneCell", 1, 1, {"!"}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace

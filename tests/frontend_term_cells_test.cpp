// The terminal frontend's cell encoder: whatever it sends, replayed into a model terminal,
// gives the grid back; and it sends only what shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/term_cells.h"
#include "support/term_model.h"

namespace {

using frontend::term::Cell;
using frontend::term::EncodeChanges;
using frontend::term::Pen;
using frontend::term::Placement;

constexpr char32_t block = frontend::term::full_block, half = frontend::term::upper_half;

struct Change {
    int index;
    Cell cell;
};

struct EncodeCase {
    const char* name;
    std::vector<Change> changes;  // applied to a grid of 'a' in white on blue
    std::size_t max_bytes;        // what the changes may cost at most
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr int columns = 12, rows = 4;
const Cell start{U'a', 0xFFFFFF, 0x0000AA};

std::vector<Cell> StartGrid() {
    return std::vector<Cell>(columns * rows, start);
}

// What the model terminal shows at the grid's place, normalised as the encoder sees cells.
void ExpectShows(term_model::Screen& screen, const std::vector<Cell>& grid, const Placement& at) {
    ASSERT_EQ(screen.unknown, "");
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const Cell& want = grid[r * columns + c];
            const Cell& got = screen.At(at.top + r, at.left + c);
            EXPECT_TRUE(frontend::term::SameLook(want, got))
                << "cell " << c << "," << r << ": U+" << std::hex << unsigned(got.ch) << " fg "
                << got.fg << " bg " << got.bg << ", expected U+" << unsigned(want.ch) << " fg "
                << want.fg << " bg " << want.bg;
        }
}

class CellEncoder : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(CellEncoder, ReplayedOutputGivesTheGridBackAndCostsLittle) {
    const Placement at{columns, 3, 2};
    term_model::Screen screen(20, 8);
    Pen pen;
    std::string first;
    EncodeChanges({}, StartGrid(), at, pen, first);
    screen.Feed(first);
    ExpectShows(screen, StartGrid(), at);

    std::vector<Cell> next = StartGrid();
    for (const Change& ch : GetParam().changes) next[ch.index] = ch.cell;
    std::string out;
    EncodeChanges(StartGrid(), next, at, pen, out);
    screen.Feed(out);
    ExpectShows(screen, next, at);
    EXPECT_LE(out.size(), GetParam().max_bytes) << out.size() << " bytes";
    // Nothing changed since: nothing to send.
    std::string again;
    EncodeChanges(next, next, at, pen, again);
    EXPECT_EQ(again, "");
}

// A 24-bit colour costs up to 19 bytes (3 less when both change in one sequence), a jump up to
// 8.
INSTANTIATE_TEST_SUITE_P(
    Changes, CellEncoder,
    ::testing::Values(
        EncodeCase{"Nothing", {}, 0},
        EncodeCase{"OneCharacterSameColours", {{5, {U'b', 0xFFFFFF, 0x0000AA}}}, 8},
        EncodeCase{"OneCellNewColours", {{13, {U'a', 0x102030, 0xFF8000}}}, 8 + 2 * 19 - 3 + 1},
        EncodeCase{"LastCellOfTheGrid", {{columns * rows - 1, {U'z', 0xFFFFFF, 0x0000AA}}}, 8},
        EncodeCase{"CodePageCharacters",
                   {{0, {U'\u2554', 0xFFFFFF, 0x0000AA}}, {1, {U'\u0416', 0xFFFFFF, 0x0000AA}}},
                   8 + 5},
        EncodeCase{"TwoChangesOnARowWithAShortGap",
                   {{2, {U'x', 0xFFFFFF, 0x0000AA}}, {5, {U'y', 0xFFFFFF, 0x0000AA}}},
                   8 + 4},
        EncodeCase{"TwoChangesFarApartOnARow",
                   {{0, {U'x', 0xFFFFFF, 0x0000AA}}, {11, {U'y', 0xFFFFFF, 0x0000AA}}},
                   8 + 1 + 5 + 1},
        EncodeCase{"ChangesOnEveryRow",
                   {{0, {U'1', 0, 0x00AA00}},
                    {12, {U'2', 0, 0x00AA00}},
                    {24, {U'3', 0, 0x00AA00}},
                    {36, {U'4', 0, 0x00AA00}}},
                   4 * 8 + 2 * 19 + 4},
        EncodeCase{"UnderlinedCursorCell", {{7, {U'a', 0xFFFFFF, 0x0000AA, true}}}, 8 + 1 + 8},
        EncodeCase{"HalfBlocksOfGraphics",
                   {{3, {half, 0x112233, 0x445566}}, {4, {half, 0x445566, 0x112233}}},
                   8 + 4 * 19 + 6}),
    [](const auto& test) { return std::string(test.param.name); });

struct HiddenCase {
    const char* name;
    Cell before, after;
};

void PrintTo(const HiddenCase& c, std::ostream* os) {
    *os << c.name;
}

class UnseenColour : public ::testing::TestWithParam<HiddenCase> {};

// A fade or pulse that only touches colours nobody sees costs nothing.
TEST_P(UnseenColour, IsNoChange) {
    std::vector<Cell> before(columns * rows, GetParam().before);
    std::vector<Cell> after(columns * rows, GetParam().after);
    Pen pen;
    std::string first, out;
    EncodeChanges({}, before, {columns, 0, 0}, pen, first);
    EncodeChanges(before, after, {columns, 0, 0}, pen, out);
    EXPECT_EQ(out, "");
}

INSTANTIATE_TEST_SUITE_P(Cells, UnseenColour,
                         ::testing::Values(HiddenCase{"BlankForeground",
                                                      {U' ', 0x111111, 0x2222AA},
                                                      {U' ', 0xFFFF00, 0x2222AA}},
                                           HiddenCase{"FullBlockBackground",
                                                      {block, 0x111111, 0x2222AA},
                                                      {block, 0x111111, 0x00FF00}}),
                         [](const auto& test) { return std::string(test.param.name); });

// Blanks between changed cells are written with whatever foreground the pen has, so that a
// row of blanks needs no colour change at all.
TEST(CellEncoder, BlanksKeepThePensForeground) {
    std::vector<Cell> before(columns * rows, Cell{U'a', 0xFFFFFF, 0});
    std::vector<Cell> after = before;
    for (int c = 0; c < columns; ++c) after[c] = {U' ', std::uint32_t(c * 0x10101), 0x0000AA};
    Pen pen;
    std::string first, out;
    EncodeChanges({}, before, {columns, 0, 0}, pen, first);
    EncodeChanges(before, after, {columns, 0, 0}, pen, out);
    EXPECT_EQ(out, "\x1b[1;1H\x1b[48;2;0;0;170m" + std::string(columns, ' '));
}

}  // namespace

// Given the rows that changed, the encoder sends the same as when it compares every row, and
// looks at no other row.
TEST(CellEncoder, ComparesOnlyTheRowsItIsGiven) {
    const Placement at{columns, 0, 0};
    std::vector<Cell> after = StartGrid();
    after[columns * 1 + 4] = {U'x', 0x123456, 0x0000AA};
    after[columns * 3 + 11] = {U'y', 0xFFFFFF, 0x00FF00};
    std::string everything, given;
    Pen pen_a, pen_b;
    EncodeChanges(StartGrid(), after, at, pen_a, everything);
    std::vector<bool> rows = {false, true, false, true};
    EncodeChanges(StartGrid(), after, at, pen_b, given, &rows);
    EXPECT_EQ(given, everything);
    std::string none;
    std::vector<bool> no_rows(rows.size(), false);
    EncodeChanges(StartGrid(), after, at, pen_b, none, &no_rows);
    EXPECT_EQ(none, "");
    // A grid the terminal has never seen is drawn whole, whatever the rows say.
    std::string first;
    Pen fresh;
    EncodeChanges({}, after, at, fresh, first, &no_rows);
    term_model::Screen screen(columns, int(rows.size()));
    screen.Feed(first);
    ExpectShows(screen, after, at);
}

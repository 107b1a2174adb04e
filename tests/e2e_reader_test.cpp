// Reading, end to end: the article viewer opened from the main menu and from a section menu,
// its keys and gauge, saving, and the options box over every screen that opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "content/content_directory.h"
#include "content/datafile_format.h"
#include "content/saving.h"
#include "pc/vga.h"
#include "support/e2e.h"

namespace {

using e2e::Key;
using e2e::TakeShot;
using e2e::Wait;

namespace fs = std::filesystem;
using e2e::Shot;

// Each screen is waited for until it takes keys; between two keys in one screen, key_ms (a
// viewer key takes one or two turns of its loop).
constexpr int key_ms = 500;

std::string Cells(const Shot& s, int column, int row, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c) text += char(s.Char(c, row));
    return text;
}

// The lines of an article text as the viewer splits them: CR ends a line, LF is skipped.
std::vector<std::string> SourceLines(std::string_view save_name) {
    std::string text = e2e::ReadAll(fs::path(ORLEK_SOURCE_DIR) / "content" / "texts" / save_name);
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\r')
            lines.emplace_back();
        else if (c != '\n')
            lines.back() += c;
    }
    return lines;
}

// A body line as the window shows it from column 2: its text with the colours gone and the
// cursor-forward sequences as blanks, blanked up to column `last`.
std::string WindowRow(const std::string& line, int last) {
    std::string row = content::PlainBodyLine(line);
    row.resize(std::size_t(last - 1), ' ');
    return row;
}

// Whether a line's only codes are ESC sequences (colours and cursor-forward), which
// WindowRow can foresee; AVATAR codes are the interpreter's own tests' business.
bool ColoursOnly(const std::string& line) {
    return std::none_of(line.begin(), line.end(),
                        [](char c) { return std::uint8_t(c) < 32 && c != '\x1b'; });
}

// The text rows 1 to `last_row` of two shots are the same bytes.
void ExpectSameRows(const Shot& a, const Shot& b, int last_row, std::string_view what) {
    for (int row = 1; row <= last_row; ++row)
        for (int column = 1; column <= pc::vga::text_columns; ++column) {
            ASSERT_EQ(a.Char(column, row), b.Char(column, row))
                << what << ": char at " << column << "," << row;
            ASSERT_EQ(a.Attr(column, row), b.Attr(column, row))
                << what << ": attribute at " << column << "," << row;
        }
}

std::optional<Shot> Get(const e2e::Outcome& run, std::string_view name) {
    std::optional<Shot> s = e2e::ReadShot(run, name);
    EXPECT_TRUE(s) << "no shot " << name;
    return s;
}

// Main menu entries by their place: Down presses from Editorial.
constexpr std::string_view to_interviews = "Down Down", to_articles = "Down Down Down";

TEST(E2eViewer, EditorialOpensWithItsFrameTextsAndFullGauge) {
    e2e::Sandbox box;
    e2e::Outcome run = box.Run({.script = e2e::ToMenu() + Key("Enter") + e2e::WaitKeys() +
                                          TakeShot("open") + Key("Esc") + e2e::WaitKeys() +
                                          TakeShot("closed") + std::string(e2e::quit_script)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::optional<Shot> open = Get(run, "open");
    ASSERT_TRUE(open);
    EXPECT_EQ(Cells(*open, 16, 2, 17), "O l d   t a l e s");
    EXPECT_EQ(open->Attr(16, 2) & 0x0F, 15);
    EXPECT_EQ(open->Attr(17, 2) & 0x0F, 7);
    EXPECT_EQ(open->Attr(21, 2) & 0x0F, 8);
    EXPECT_EQ(Cells(*open, 25, 4, 9), "Editorial");
    EXPECT_EQ(open->Attr(25, 4) & 0x0F, 15);
    EXPECT_EQ(open->Attr(26, 4) & 0x0F, 8);
    EXPECT_EQ(open->Char(80, 23), 179);
    EXPECT_EQ(open->Char(80, 1), ' ');
    // N = 73 at opening: eleven full cells, 39 empty, 22 %.
    EXPECT_EQ(Cells(*open, 3, 24, 50), std::string(11, '\xDB') + std::string(39, '\xD8'));
    EXPECT_EQ(Cells(*open, 56, 24, 4), "22 %");
    EXPECT_EQ(open->Register(1), (std::array<int, 3>{0, 0, 42}));
    EXPECT_EQ(open->Register(3), (std::array<int, 3>{0, 42, 42}));
    int r4 = open->Register(4)[0];
    EXPECT_GE(r4, 45);
    EXPECT_LE(r4, 63);
    EXPECT_TRUE(e2e::ReadShot(run, "closed"));
}

TEST(E2eViewer, EscRepaintsOnceThenWipesTheMenuBackInFromTheLeft) {
    e2e::Sandbox box;
    // 900 ms after Esc the wipe, 10 ms a byte column, stands near the screen's middle.
    std::string script = e2e::ToMenu() + TakeShot("menu") + Key("Enter") + e2e::WaitKeys() +
                         TakeShot("viewer") + Key("Esc") + Wait(700) + TakeShot("wipe") +
                         e2e::WaitKeys() + TakeShot("menu_again");
    e2e::Outcome run = box.Run({.script = script + std::string(e2e::quit_script)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::optional<Shot> menu = Get(run, "menu"), viewer = Get(run, "viewer"),
                        wipe = Get(run, "wipe"), menu_again = Get(run, "menu_again");
    ASSERT_TRUE(menu && viewer && wipe && menu_again);
    for (int row = 1; row <= 24; ++row) {
        EXPECT_EQ(Cells(*wipe, 1, row, 30), Cells(*menu, 1, row, 30)) << "row " << row;
        EXPECT_EQ(Cells(*wipe, 60, row, 20), Cells(*viewer, 60, row, 20)) << "row " << row;
    }
    // The repaint on Esc blanked column 80 of the window, the frame's line in row 23 too.
    EXPECT_EQ(viewer->Char(80, 23), 179);
    EXPECT_EQ(wipe->Char(80, 23), ' ');
    EXPECT_EQ(wipe->Register(4), (std::array<int, 3>{42, 0, 0}));
    EXPECT_EQ(wipe->Register(5), (std::array<int, 3>{0, 0, 42}));
    ExpectSameRows(*menu, *menu_again, 24, "main menu after the viewer");
}

struct Move {
    std::string_view keys;
    int top_line;
    std::string_view percent;  // N = 73: (top line + 15) x 100 / 73, 99 shown as 100
};

TEST(E2eViewer, KeysMoveTheWindowWhereTheyShould) {
    // From the top line 1 of the Editorial (N = 73, last top line 58). From the second Home on:
    // PgUp from 17 to 3; PgDn from N - 31, N - 30 and N - 29 (42, 43, 44) to N - 16 (whose 99 %
    // shows as 100%), N - 15 and N - 15.
    const std::vector<Move> moves = {
        {"Down", 2, "23 %"},  {"PgDn", 17, "44 %"}, {"PgDn", 32, "64 %"}, {"PgDn", 47, "85 %"},
        {"PgDn", 58, "100%"}, {"Down", 58, "100%"}, {"PgUp", 44, "81 %"}, {"Up", 43, "79 %"},
        {"Home", 1, "22 %"},  {"Up", 1, "22 %"},    {"End", 58, "100%"},  {"PgUp", 44, "81 %"},
        {"PgUp", 30, "62 %"}, {"PgUp", 16, "42 %"}, {"PgUp", 1, "22 %"},  {"P", 2, "23 %"},
        {"j", 2, "23 %"},     {"Home", 1, "22 %"},  {"PgDn", 16, "42 %"}, {"Down", 17, "44 %"},
        {"PgUp", 3, "25 %"},  {"End", 58, "100%"},  {"PgUp", 44, "81 %"}, {"Up", 43, "79 %"},
        {"Up", 42, "78 %"},   {"PgDn", 57, "100%"}, {"PgUp", 43, "79 %"}, {"PgDn", 58, "100%"},
        {"PgUp", 44, "81 %"}, {"PgDn", 58, "100%"},
    };
    std::string script = e2e::ToMenu() + Key("Enter") + e2e::WaitKeys();
    for (std::size_t i = 0; i < moves.size(); ++i)
        script += Key(moves[i].keys) + Wait(key_ms) + TakeShot("move" + std::to_string(i));
    e2e::Sandbox box;
    e2e::Outcome run =
        box.Run({.script = script + Key("Esc") + e2e::WaitKeys() + std::string(e2e::quit_script)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> lines = SourceLines("editor.txt");
    for (std::size_t i = 0; i < moves.size(); ++i) {
        std::optional<Shot> s = Get(run, "move" + std::to_string(i));
        ASSERT_TRUE(s);
        EXPECT_EQ(Cells(*s, 56, 24, 4), moves[i].percent)
            << "after " << moves[i].keys << " (move " << i << ")";
        for (int row = 8; row <= 23; ++row)
            EXPECT_EQ(Cells(*s, 2, row, 79),
                      WindowRow(lines[std::size_t(moves[i].top_line + row - 8)], 80))
                << "after " << moves[i].keys << " (move " << i << "), row " << row;
    }
}

TEST(E2eViewer, EscFromASectionsViewerGoesBackToTheMenuAndASecondEscToTheMainMenu) {
    e2e::Sandbox box;
    std::string script =
        e2e::ToMenu() + Key(to_articles) + Wait(500) + TakeShot("main") + Key("Enter") +
        e2e::WaitKeys() + TakeShot("section") + Key("Down") + Wait(500) + TakeShot("second") +
        Key("Enter") + e2e::WaitKeys() + TakeShot("viewer") + Key("Esc") + e2e::WaitKeys() +
        TakeShot("section_again") + Key("Esc") + e2e::WaitKeys() + TakeShot("main_again");
    e2e::Outcome run = box.Run({.script = script + std::string(e2e::quit_script)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::optional<Shot> main = Get(run, "main"), section = Get(run, "section"),
                        second = Get(run, "second"), viewer = Get(run, "viewer"),
                        section_again = Get(run, "section_again"),
                        main_again = Get(run, "main_again");
    ASSERT_TRUE(main && section && second && viewer && section_again && main_again);

    EXPECT_EQ(Cells(*section, 8, 8, 14), "- Articlers - ");
    EXPECT_EQ(section->Attr(8, 8), 0x09);
    EXPECT_EQ(Cells(*section, 27, 6, 25), " o f    t h e    v y r n ");
    EXPECT_EQ(Cells(*section, 3, 24, 14), "[~] - options ");
    EXPECT_EQ(section->Attr(4, 24), 0x0F);
    EXPECT_EQ(Cells(*section, 3, 25, 21), ".Select your article.");
    EXPECT_EQ(Cells(*section, 45, 25, 27), "orlek of the vyrn - issue#2");
    EXPECT_EQ(Cells(*section, 6, 10, 26), "  History of Tundra Vision");
    EXPECT_EQ(section->Attr(6, 10), 0x1F);
    EXPECT_EQ(section->Attr(75, 10), 0x1F) << "the label is 70 cells wide";
    EXPECT_EQ(Cells(*section, 6, 11, 23), "  Interesting WWW Pages");
    EXPECT_EQ(section->Attr(6, 11), 0x08);
    EXPECT_EQ(Cells(*section, 6, 14, 21), "  Demos,intros names?");
    EXPECT_EQ(Cells(*section, 6, 15, 70), std::string(70, section->Char(6, 15)))
        << "no sixth label";
    int r1 = section->Register(1)[0];
    EXPECT_GE(r1, 42);
    EXPECT_EQ(section->Register(1)[1], 0);

    EXPECT_EQ(second->Attr(6, 10), 0x08);
    EXPECT_EQ(second->Attr(6, 11), 0x1F);
    EXPECT_EQ(Cells(*viewer, 25, 4, 21), "Interesting WWW Pages");
    EXPECT_EQ(Cells(*viewer, 16, 2, 15), "A r t i c l e s");

    // Back in the menu with the second entry highlighted; then the main menu as it was.
    EXPECT_EQ(section_again->Attr(6, 11), 0x1F);
    EXPECT_EQ(Cells(*section_again, 8, 8, 14), "- Articlers - ");
    ExpectSameRows(*main, *main_again, 24, "main menu");
    EXPECT_EQ(Cells(*main, 1, 25, 80), Cells(*main_again, 1, 25, 80));
}

TEST(E2eViewer, SectionMenuKeepsTheHighlightAtItsEndsAndGreensRegisterTwoForMarkedTexts) {
    e2e::Sandbox box;
    std::string script = e2e::ToMenu() + Key(to_interviews) + Key("Enter") + e2e::WaitKeys() +
                         Key("Up") + Wait(500) + TakeShot("up") + Key("Down Down Down Down") +
                         Wait(500) + TakeShot("last") + Key("Up") + Wait(500) + Key("Enter") +
                         e2e::WaitKeys() + TakeShot("shaman") + Key("Esc") + e2e::WaitKeys() +
                         TakeShot("back") + Key("Esc") + e2e::WaitKeys();
    e2e::Outcome run = box.Run({.script = script + std::string(e2e::quit_script)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::optional<Shot> up = Get(run, "up"), last = Get(run, "last"), shaman = Get(run, "shaman"),
                        back = Get(run, "back");
    ASSERT_TRUE(up && last && shaman && back);
    EXPECT_EQ(Cells(*up, 8, 8, 15), "- InterviewZ - ");
    EXPECT_EQ(up->Attr(6, 10), 0x1F);
    EXPECT_EQ(last->Attr(6, 12), 0x1F);
    EXPECT_EQ(last->Attr(6, 10), 0x08);
    EXPECT_EQ(last->Attr(6, 11), 0x08);
    EXPECT_EQ(Cells(*shaman, 25, 4, 31), "Interview with Shaman of Tundra");
    EXPECT_EQ(shaman->Register(2), (std::array<int, 3>{0, 42, 0}));
    EXPECT_EQ(back->Register(2), (std::array<int, 3>{21, 21, 21}));
    EXPECT_EQ(back->Attr(6, 11), 0x1F);
}

TEST(E2eViewer, SaveWritesThePlainTextAndPutsTheRowBack) {
    e2e::Sandbox box;
    // Keys without action first: the window stands as every later repaint draws it.
    std::string script = e2e::ToMenu() + Key("Enter") + e2e::WaitKeys() + Key("j j") +
                         Wait(key_ms) + TakeShot("before") + Key("s") + Wait(500) +
                         TakeShot("saving") + Wait(2500) + TakeShot("after") + Key("Delete") +
                         Wait(3000) + TakeShot("again") + Key("Esc") + e2e::WaitKeys();
    e2e::Outcome run = box.Run({.script = script + std::string(e2e::quit_script)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::optional<Shot> before = Get(run, "before"), saving = Get(run, "saving"),
                        after = Get(run, "after"), again = Get(run, "again");
    ASSERT_TRUE(before && saving && after && again);
    EXPECT_EQ(Cells(*saving, 65, 24, 12), "< Saving.. >");
    EXPECT_EQ(saving->Attr(65, 24) & 0x0F, 4);
    EXPECT_EQ(saving->Attr(67, 24) & 0x0F, 15);
    EXPECT_EQ(saving->Attr(68, 24) & 0x0F, 7);
    EXPECT_EQ(saving->Attr(70, 24) & 0x0F, 8);
    ExpectSameRows(*before, *after, 25, "after saving");
    ExpectSameRows(*before, *again, 25, "after saving with Delete");

    std::vector<std::string> lines = SourceLines("editor.txt");
    std::string expected = "Article: " + content::PlainByLine(lines[0]) + "\r\n";
    std::string saved = e2e::ReadAll(run.dir / "editor.txt");
    ASSERT_EQ(saved.substr(0, expected.size()), expected);
    EXPECT_EQ(expected, "Article: Zhuk / Orlek of the VyrN\r\n");
    std::vector<std::string> saved_lines = e2e::Lines(saved);
    ASSERT_EQ(saved_lines.size(), 73u + 5u);
    EXPECT_EQ(saved_lines[1], "Name: Editorial");
    EXPECT_EQ(saved_lines[3], std::string(72, '\xF7'));
    EXPECT_EQ(saved_lines[4], "");
    for (int i = 1; i <= 73; ++i)
        EXPECT_EQ(saved_lines[std::size_t(4 + i)], content::PlainBodyLine(lines[std::size_t(i)]))
            << "body line " << i;
    EXPECT_EQ(saved_lines[5].substr(0, 16), std::string(16, ' ')) << "ESC [ 16 C as blanks";
}

TEST(E2eViewer, GroupInfoDrawsAnEmptyFourthRowStopsAtItsThirdEntryAndGreensKvazar) {
    e2e::Sandbox box;
    std::string script = e2e::ToMenu() + Key("Down Down Down Down Down Down Enter") +
                         e2e::WaitKeys() + Key("Enter") + e2e::WaitKeys() + TakeShot("first") +
                         Key("Down Down Down") + Wait(500) + TakeShot("last") + Key("Up Up Enter") +
                         e2e::WaitKeys() + TakeShot("kvazar") + Key("Esc") + e2e::WaitKeys() +
                         TakeShot("back") + Key("Esc") + e2e::WaitKeys() + Key("Esc") +
                         e2e::WaitKeys();
    e2e::Outcome run = box.Run({.script = script + std::string(e2e::quit_script)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::optional<Shot> first = Get(run, "first"), last = Get(run, "last"),
                        kvazar = Get(run, "kvazar"), back = Get(run, "back");
    ASSERT_TRUE(first && last && kvazar && back);
    EXPECT_EQ(Cells(*first, 8, 8, 15), "- Group Info - ");
    EXPECT_EQ(Cells(*first, 6, 10, 8), "  Kvazar");
    EXPECT_EQ(Cells(*first, 6, 12, 22), "  Sinewave Brotherhood");
    EXPECT_EQ(Cells(*first, 6, 13, 70), std::string(70, ' ')) << "the fourth label is blank";
    EXPECT_EQ(first->Attr(6, 13), 0x08);
    EXPECT_EQ(last->Attr(6, 12), 0x1F) << "Down stops at the third entry";
    EXPECT_EQ(last->Attr(6, 13), 0x08);
    EXPECT_EQ(Cells(*kvazar, 25, 4, 6), "Kvazar");
    EXPECT_EQ(Cells(*kvazar, 16, 2, 18), "G r o u p  I n f o");
    EXPECT_EQ(kvazar->Register(2), (std::array<int, 3>{0, 42, 0}));
    EXPECT_EQ(back->Register(2), (std::array<int, 3>{21, 21, 21}));
    EXPECT_EQ(back->Attr(6, 10), 0x1F);
}

TEST(E2eViewer, LettersOpenAtNinePercentWithAHalfCell) {
    e2e::Sandbox box;
    std::string script = e2e::ToMenu() + Key("Down Down Down Down Down Down Enter") +
                         e2e::WaitKeys() + Key("Down Enter") + e2e::WaitKeys() +
                         TakeShot("letters") + Key("Esc") + e2e::WaitKeys() + Key("Esc") +
                         e2e::WaitKeys();
    e2e::Outcome run = box.Run({.script = script + std::string(e2e::quit_script)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::optional<Shot> letters = Get(run, "letters");
    ASSERT_TRUE(letters);
    // N = 171: 16 x 100 / 171 = 9.36, an odd 9, and 16 x 50 / 171 = 4.68, five cells.
    EXPECT_EQ(Cells(*letters, 25, 4, 7), "Letters");
    EXPECT_EQ(Cells(*letters, 56, 24, 4), " 9 %");
    EXPECT_EQ(Cells(*letters, 3, 24, 50),
              std::string(4, '\xDB') + "\xD7" + std::string(45, '\xD8'));
}

// Every text the main menu and the four section menus open, in menu order.
struct Reach {
    const char* name;
    int menu_downs;  // Down presses from Editorial to the main menu's entry
    bool section;
    std::vector<std::string_view> texts;  // save names, entry by entry
    bool through_other_stuff = false;     // the section is an entry of "Other stuff"
};

void PrintTo(const Reach& r, std::ostream* os) {
    *os << r.name;
}

class E2eReading : public ::testing::TestWithParam<Reach> {};

const content::ContentItem& ItemNamed(std::string_view save_name) {
    for (const content::ContentItem& item : content::content_directory)
        if (item.saveName == save_name) return item;
    ADD_FAILURE() << "no text " << save_name;
    return content::content_directory[0];
}

TEST_P(E2eReading, EveryTextOpensWithItsFirstSixteenLinesAndEndsWithItsLast) {
    const Reach& reach = GetParam();
    std::string script = e2e::ToMenu();
    for (int i = 0; i < reach.menu_downs; ++i) script += Key("Down");
    if (reach.through_other_stuff) script += Key("Enter") + e2e::WaitKeys();
    if (reach.section) script += Key("Enter") + e2e::WaitKeys();
    for (std::size_t i = 0; i < reach.texts.size(); ++i) {
        if (i > 0) script += Key("Down") + Wait(300);
        script += Key("Enter") + e2e::WaitKeys() + TakeShot("open" + std::to_string(i)) +
                  Key("End") + Wait(key_ms) + TakeShot("end" + std::to_string(i)) + Key("Esc") +
                  e2e::WaitKeys();
    }
    if (reach.section) script += Key("Esc") + e2e::WaitKeys();
    if (reach.through_other_stuff) script += Key("Esc") + e2e::WaitKeys();
    e2e::Sandbox box;
    e2e::Outcome run = box.Run({.script = script + std::string(e2e::quit_script)});
    ASSERT_EQ(run.exit_code, 0) << run.err;

    for (std::size_t i = 0; i < reach.texts.size(); ++i) {
        const content::ContentItem& item = ItemNamed(reach.texts[i]);
        std::vector<std::string> lines = SourceLines(reach.texts[i]);
        ASSERT_GT(lines.size(), std::size_t(item.lineCount)) << reach.texts[i];
        std::optional<Shot> open = Get(run, "open" + std::to_string(i)),
                            end = Get(run, "end" + std::to_string(i));
        ASSERT_TRUE(open && end) << reach.texts[i];
        EXPECT_EQ(Cells(*open, 16, 2, int(item.heading.size())), item.heading) << reach.texts[i];
        EXPECT_EQ(Cells(*open, 25, 4, int(item.title.size())), item.title) << reach.texts[i];
        std::string by_line = content::PlainByLine(lines[0]);
        EXPECT_EQ(Cells(*open, 28, 5, int(by_line.size())), by_line) << reach.texts[i];
        int last_top = item.lineCount - 15;
        for (int row = 8; row <= 23; ++row) {
            // At opening only a cursor left of column 79 blanks on, so a line that ends in
            // column 78 leaves column 79 as the cleared screen had it.
            std::string opening = Cells(*open, 2, row, 78);
            std::replace(opening.begin(), opening.end(), '\0', ' ');
            const std::string& first_line = lines[std::size_t(row - 7)];
            if (ColoursOnly(first_line)) {
                EXPECT_EQ(opening, WindowRow(first_line, 79))
                    << reach.texts[i] << " at opening, row " << row;
            }
            const std::string& last_line = lines[std::size_t(last_top + row - 8)];
            if (ColoursOnly(last_line)) {
                EXPECT_EQ(Cells(*end, 2, row, 79), WindowRow(last_line, 80))
                    << reach.texts[i] << " after End, row " << row;
            }
        }
        EXPECT_EQ(Cells(*end, 56, 24, 4), "100%") << reach.texts[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Menus, E2eReading,
    ::testing::Values(
        Reach{"editorial", 0, false, {"editor.txt"}},
        Reach{"scene_newz", 1, false, {"sc_newz.txt"}},
        Reach{"interviews", 2, true, {"zorg.txt", "shaman.txt", "blinky.txt"}},
        Reach{"articles",
              3,
              true,
              {"tundra.txt", "www.txt", "dayz.txt", "durdom.txt", "intnames.txt"}},
        Reach{"coders_corner",
              5,
              true,
              {"asm#2.txt", "pascal#1.txt", "3d#2.txt", "palrout.txt", "scroll#1.txt", "paleff.txt",
               "begd#1.txt", "pcx.txt", "wave.txt", "starz.txt"}},
        Reach{"group_info", 6, true, {"kvazar.txt", "moonbyte.txt", "sinewave.txt"}, true}),
    [](const ::testing::TestParamInfo<Reach>& test) { return std::string(test.param.name); });

// A text shorter than its directory entry claims, opened after a longer one: the window shows
// its own lines and then empty rows, never the rest of the longer text left in the buffer.
struct ShortText {
    const char* name;
    std::string keys;  // from the main menu: open the longer text, close it, open the short one
    std::string_view short_text;  // save name of the text that is cut short
    std::string back;             // from the short text's viewer back to the main menu
};

void PrintTo(const ShortText& c, std::ostream* os) {
    *os << c.name;
}

class E2eShortText : public ::testing::TestWithParam<ShortText> {};

// By-line and three body lines, then line feeds (skipped) to the text's full length.
constexpr std::string_view short_body = "Nobody\rone\rtwo\rthree\r";

// The data file with each named text replaced, scrambled, by short_body and its padding.
std::string DataFileWithShortText(std::string_view save_name) {
    std::string bytes = e2e::ReadAll(fs::path(ORLEK_BINARY_DIR) / content::data_file_name);
    const content::ContentItem& item = ItemNamed(save_name);
    std::string plain(short_body);
    plain.resize(item.length, '\n');
    for (std::size_t i = 0; i < plain.size(); ++i)
        bytes[content::text_block_offset + item.offset + i] =
            char(content::Scramble(std::uint8_t(plain[i])));
    return bytes;
}

TEST_P(E2eShortText, ShowsEmptyRowsAfterItsLastLine) {
    const ShortText& c = GetParam();
    e2e::Sandbox box;
    std::string script = e2e::ToMenu() + c.keys + e2e::WaitKeys() + TakeShot("short") + Key("Esc") +
                         e2e::WaitKeys() + c.back;
    e2e::Outcome run = box.Run(
        {.script = script + std::string(e2e::quit_script),
         .data_file = false,
         .files = {{std::string(content::data_file_name), DataFileWithShortText(c.short_text)}}});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::optional<Shot> s = Get(run, "short");
    ASSERT_TRUE(s);
    EXPECT_EQ(Cells(*s, 25, 4, int(ItemNamed(c.short_text).title.size())),
              ItemNamed(c.short_text).title);
    const std::array<std::string, 3> body = {"one", "two", "three"};
    for (int row = 8; row <= 23; ++row) {
        std::string expected = row - 8 < 3 ? body[std::size_t(row - 8)] : "";
        expected.resize(78, ' ');
        EXPECT_EQ(Cells(*s, 2, row, 78), expected) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Menus, E2eShortText,
    ::testing::Values(
        // The Editorial (4226 bytes), then Scene NewZ (3157).
        ShortText{"main_menu",
                  Key("Enter") + e2e::WaitKeys() + Key("Esc") + e2e::WaitKeys() + Key("Down") +
                      Wait(key_ms) + Key("Enter"),
                  "sc_newz.txt", ""},
        // Interesting WWW Pages (5745 bytes), then History of Tundra Vision (3508).
        ShortText{"section_menu",
                  Key(to_articles) + Key("Enter") + e2e::WaitKeys() + Key("Down") + Wait(key_ms) +
                      Key("Enter") + e2e::WaitKeys() + Key("Esc") + e2e::WaitKeys() + Key("Up") +
                      Wait(key_ms) + Key("Enter"),
                  "tundra.txt", Key("Esc") + e2e::WaitKeys()},
        // Other stuff's Letters (10770 bytes), then its Group E-Mail List (3980).
        ShortText{"other_stuff",
                  Key("Down Down Down Down Down Down Enter") + e2e::WaitKeys() + Key("Down") +
                      Wait(key_ms) + Key("Enter") + e2e::WaitKeys() + Key("Esc") + e2e::WaitKeys() +
                      Key("Down Down Down") + Wait(key_ms) + Key("Enter"),
                  "e-mail.txt", Key("Esc") + e2e::WaitKeys()}),
    [](const ::testing::TestParamInfo<ShortText>& test) { return std::string(test.param.name); });

}  // namespace

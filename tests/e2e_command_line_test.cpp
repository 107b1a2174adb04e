// The command line, end to end: what each first argument does, the texts the terminal shows
// and the exit codes; and the missing data file, whatever the arguments.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "assets/credits.h"
#include "support/e2e.h"

namespace {

// Starts the program in a sandbox with given arguments and compares what it prints and its exit
// code with fixed expectations. Three parameterised suites follow one path: build a run, split its
// output into lines, compare the text with the escape sequences stripped, and look at the raw
// output for colours. The first suite sorts argument lists into the three outcomes named here, the
// second takes the data file away, and the third varies the kind of stdout and NO_COLOR. The first
// and third share HelpLines, so a change to the help text must be made there once.
enum class Ends { help, complaint, goes_on };

// A complaint case needs at least one argument, because the test reads args[0] to build the
// expected text.
struct ArgumentCase {
    std::vector<std::string> args;
    Ends outcome;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ArgumentCase; failures then show the case's name instead of raw bytes.
void PrintTo(const ArgumentCase& c, std::ostream* os) {
    *os << e2e::CaseName(c.args);
}

// Labels failures with the command as typed: {"-?", "-S"} gives "orlek2 -? -S".
std::string Describe(const std::vector<std::string>& args) {
    std::string s = "orlek2";
    for (const auto& a : args) s += " " + a;
    return s;
}

std::vector<std::string> HelpLines() {
    return {" Orlek of the VyrN - [issue#2] ",
            "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
            "",
            " [-S] - config sound ",
            " [-?] - this screen =) ",
            "",
            std::string(assets::help_credit_code),
            std::string(assets::help_credit_graphics),
            std::string(assets::help_credit_music)};
}

// The complaint, as the code-page-866 bytes come out in UTF-8; y and p are Latin letters.
std::string Complaint(const std::string& arg) {
    return "\u0421\u0430\u043c\u0430 \u0434yp\u0430 ," + arg +
           "!  =E : \u043d\u0435\u0437\u043d\u0430\u044e \u044f \u0442\u0430\u043a\u0438\u0445 "
           "\u043f\u0430p\u0430\u043c\u0435\u0442p\u043e\u0432... ";
}

// Keeps one entry per line of e2e::Lines, so plain[i] and raw[i] are the same line.
std::vector<std::string> Plain(const std::string& out) {
    std::vector<std::string> lines;
    for (const auto& l : e2e::Lines(out)) lines.push_back(e2e::StripAnsi(l));
    return lines;
}

class E2eCommandLine : public testing::TestWithParam<ArgumentCase> {};

TEST_P(E2eCommandLine, FirstArgumentDecides) {
    const ArgumentCase& c = GetParam();
    e2e::Sandbox box;
    // Runs that go on reach the menu and must quit; the others end before the script starts.
    std::string script = e2e::ToMenu(c.args) + std::string(e2e::quit_script);
    e2e::Outcome run = box.Run({.args = c.args, .script = script});
    SCOPED_TRACE(Describe(c.args));
    // The complaint belongs on stdout too, so stderr stays empty for all three outcomes.
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.leftovers.empty());
    std::vector<std::string> plain = Plain(run.out);
    std::vector<std::string> raw = e2e::Lines(run.out);

    if (c.outcome == Ends::goes_on) {
        EXPECT_EQ(run.exit_code, 0);
        ASSERT_FALSE(plain.empty());
        // Only the start of the line is compared; a shorter line fails the comparison, since
        // substr clamps its length.
        EXPECT_EQ(plain[0].substr(0, assets::closing_line_1.size()), assets::closing_line_1);
        return;
    }
    // A help request exits with 1 just as a complaint does.
    EXPECT_EQ(run.exit_code, 1);
    std::vector<std::string> expected = HelpLines();
    if (c.outcome == Ends::complaint) {
        // The complaint and a blank line come before the help, which moves its first line from
        // index 0 to 2.
        expected.insert(expected.begin(), {Complaint(c.args[0]), ""});
        // The complaint in the start-up's text colour 3, the help in 7.
        ASSERT_FALSE(raw.empty());
        // DOS and ANSI number red and blue the other way round: DOS cyan is 3, ANSI cyan is 6,
        // hence 30 + 6 = 36. Light grey is 7 in both, hence 37 below.
        for (int fg : e2e::Foregrounds(raw[0])) ASSERT_EQ(fg, 36);
    }
    EXPECT_EQ(plain, expected);
    std::size_t first_help = c.outcome == Ends::complaint ? 2 : 0;
    for (std::size_t i = first_help; i < raw.size(); ++i)
        for (int fg : e2e::Foregrounds(raw[i])) ASSERT_EQ(fg, 37) << "line " << i + 1;
}

// GoogleTest needs unique test names, so CaseName must give different names to lists such as -h
// and -H.
INSTANTIATE_TEST_SUITE_P(
    Arguments, E2eCommandLine,
    testing::Values(
        // The help requests; only the first argument counts.
        ArgumentCase{{"-?"}, Ends::help}, ArgumentCase{{"/?"}, Ends::help},
        ArgumentCase{{"?"}, Ends::help}, ArgumentCase{{"help"}, Ends::help},
        ArgumentCase{{"-h"}, Ends::help}, ArgumentCase{{"/h"}, Ends::help},
        ArgumentCase{{"-?", "-S"}, Ends::help},
        // Exact matches only: no other case, prefix or spelling.
        ArgumentCase{{"/s"}, Ends::complaint}, ArgumentCase{{"-Setup"}, Ends::complaint},
        ArgumentCase{{"HELP"}, Ends::complaint}, ArgumentCase{{"-H"}, Ends::complaint},
        ArgumentCase{{"-?x"}, Ends::complaint}, ArgumentCase{{"bogus", "-?"}, Ends::complaint},
        // Echoed as typed, Cyrillic too: the arguments reach DOS in code page 866.
        ArgumentCase{{"\u043f\u0440\u0438\u0432\u0435\u0442"}, Ends::complaint},
        // The set-up requests go on to the menu.
        ArgumentCase{{"-S"}, Ends::goes_on}, ArgumentCase{{"-s"}, Ends::goes_on},
        ArgumentCase{{"-S", "-?"}, Ends::goes_on}),
    [](const auto& test) { return e2e::CaseName(test.param.args); });

class E2eMissingDataFile : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(E2eMissingDataFile, YellowErrorAndExitCodeOneWhateverTheArguments) {
    e2e::Sandbox box;
    // The script is empty because the run has to end on its own, before any key is needed.
    e2e::Outcome run = box.Run({.args = GetParam(), .script = "", .data_file = false});
    SCOPED_TRACE(Describe(GetParam()));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.leftovers.empty());
    std::vector<std::string> raw = e2e::Lines(run.out);
    // Stops here unless there is exactly one line, which also makes raw[0] valid below.
    ASSERT_EQ(raw.size(), 1u) << run.out;
    EXPECT_EQ(e2e::StripAnsi(raw[0]), "Error: where the fuck is \"orlek#2.dat\" ? =E ");
    // 93 is bright yellow, from the bright foreground range 90 to 97.
    for (int fg : e2e::Foregrounds(raw[0])) ASSERT_EQ(fg, 93);
}

INSTANTIATE_TEST_SUITE_P(Arguments, E2eMissingDataFile,
                         testing::Values(std::vector<std::string>{}, std::vector<std::string>{"-?"},
                                         std::vector<std::string>{"-S"},
                                         std::vector<std::string>{"/s"},
                                         std::vector<std::string>{"help", "-S"}),
                         [](const auto& test) { return e2e::CaseName(test.param); });

}  // namespace

namespace {

struct TerminalCase {
    const char* name;
    bool terminal;
    const char* no_color;  // NO_COLOR's value, or null for unset
    bool colours;
};

void PrintTo(const TerminalCase& c, std::ostream* os) {
    *os << c.name;
}

class E2eTerminalConventions : public testing::TestWithParam<TerminalCase> {};

TEST_P(E2eTerminalConventions, ColourSequencesOnlyForATerminalWithoutNoColor) {
    const TerminalCase& c = GetParam();
    e2e::Sandbox box;
    // The help request ends without keys and prints known text, so only the terminal settings
    // differ between cases.
    e2e::RunSpec spec{.args = {"-?"}, .script = "", .terminal = c.terminal};
    // Tests the pointer, not the text: "" still sets the variable, to an empty value, while null
    // leaves it out.
    if (c.no_color) spec.env.emplace_back("NO_COLOR", c.no_color);
    e2e::Outcome run = box.Run(spec);
    EXPECT_EQ(run.exit_code, 1);
    // Looks for any escape character, so a run expected to be colourless may not send other
    // control sequences either.
    EXPECT_EQ(run.out.find('\x1b') != std::string::npos, c.colours) << run.out;
    std::vector<std::string> plain;
    for (const auto& l : e2e::Lines(run.out)) plain.push_back(e2e::StripAnsi(l));
    EXPECT_EQ(plain, HelpLines());
}

// Colours are expected only on a terminal with NO_COLOR unset or empty; the value 1 turns them
// off.
INSTANTIATE_TEST_SUITE_P(Stdout, E2eTerminalConventions,
                         testing::Values(TerminalCase{"Terminal", true, nullptr, true},
                                         TerminalCase{"TerminalWithEmptyNoColor", true, "", true},
                                         TerminalCase{"TerminalWithNoColor", true, "1", false},
                                         TerminalCase{"File", false, nullptr, false},
                                         TerminalCase{"FileWithNoColor", false, "1", false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace

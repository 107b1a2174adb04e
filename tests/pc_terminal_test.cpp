// The terminal the program was started from: console text before a display opens, code-page
// conversion, and the last screen printed at the end.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "pc/bios_video.h"
#include "pc/terminal.h"
#include "screen/console.h"
#include "screen/palette.h"
#include "support/machine.h"

namespace {

namespace console = screen::console;
namespace terminal = pc::terminal;

// Writes text through the console and the BIOS teletype and compares what a fake host receives
// with the terminal's own transcript. While no display is open, text reaches the host as it is
// written, with ANSI colours and converted to UTF-8. A mode set or a palette access starts the
// display; from then on text is held back until Flush prints what belongs to the last screen. The
// tests therefore empty the host's console before Flush, to tell live text from the final print.
class TerminalTest : public testing_support::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // Attached after the base class's SetUp. The host is a member, so it outlives the test
        // body that writes to it.
        pc::SetHost(&host);
    }
    bool Has(const std::string& s) { return terminal::Transcript().find(s) != std::string::npos; }
    // What the host was handed since the last call.
    std::string TakeConsole() { return std::exchange(host.console, ""); }

    testing_support::FakeHost host;
};

TEST_F(TerminalTest, ConsoleTextGoesToTheHostInColourWhileNoDisplayIsOpen) {
    host.console.clear();
    console::TextColor(14);
    console::WriteLn("Error: yellow");
    console::TextColor(7);
    console::TextBackground(1);
    console::Write("grey on blue");
    std::string out = TakeConsole();
    EXPECT_FALSE(terminal::DisplayStarted());
    // The PC numbers blue 1 and red 4, while ANSI has them the other way round. Yellow, 14, is
    // bright 6 and becomes 93; a blue background, 1, becomes 44.
    EXPECT_NE(out.find("\x1b[0;93;40mError: yellow"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[0;37;44mgrey on blue"), std::string::npos) << out;
    // Colours end with each line; no carriage return reaches the terminal.
    EXPECT_NE(out.find("yellow\x1b[0m\n"), std::string::npos) << out;
    EXPECT_EQ(out.find('\r'), std::string::npos);
    EXPECT_EQ(out, terminal::Transcript());
}

struct CodePageCase {
    std::uint8_t byte;
    const char* cp866;
    const char* cp437;
};

TEST_F(TerminalTest, CodePagesConvertToUtf8) {
    const CodePageCase cases[] = {
        {'A', "A", "A"},
        {0x80, "\xd0\x90", "\xc3\x87"},          // А / Ç
        {0xA0, "\xd0\xb0", "\xc3\xa1"},          // а / á
        {0xE0, "\xd1\x80", "\xce\xb1"},          // р / α
        {0xEF, "\xd1\x8f", "\xe2\x88\xa9"},      // я / ∩
        {0xB3, "\xe2\x94\x82", "\xe2\x94\x82"},  // │ in both
        {0xC4, "\xe2\x94\x80", "\xe2\x94\x80"},  // ─
        {0xDB, "\xe2\x96\x88", "\xe2\x96\x88"},  // █
        {0xB0, "\xe2\x96\x91", "\xe2\x96\x91"},  // ░
        {0x01, "\xe2\x98\xba", "\xe2\x98\xba"},  // ☺: low codes are glyphs
    };
    for (const CodePageCase& c : cases) {
        // The functions return C strings, so the check compares their characters, not their
        // addresses. The byte is printed as a number because it would otherwise come out as a raw
        // character.
        EXPECT_STREQ(terminal::Cp866ToUtf8(c.byte), c.cp866) << int(c.byte);
        EXPECT_STREQ(terminal::Cp437ToUtf8(c.byte), c.cp437) << int(c.byte);
    }
}

TEST_F(TerminalTest, ConsoleTextUsesTheRomFontsCodePage) {
    host.console.clear();
    console::Write("\x80\xa0\xe0");
    TakeConsole();
    // These are the CP866 forms; read as CP437, the same three bytes would give Ç, á and α.
    EXPECT_TRUE(Has("\xd0\x90\xd0\xb0\xd1\x80"));  // Аар
}

TEST_F(TerminalTest, AfterAModeSetTheLastScreenIsPrintedAtTheEnd) {
    host.console.clear();
    console::WriteLn("before the display");
    screen::SetVideoMode(3);
    EXPECT_TRUE(terminal::DisplayStarted());
    console::WriteLn("menu text");
    screen::SetVideoMode(3);  // a new screen: the menu is not the last one
    console::TextColor(12);
    console::WriteLn("Closing message");
    pc::bios::Teletype('R');
    // Taken before Flush, so it holds only what was sent live: the line written before the first
    // mode set.
    std::string live = TakeConsole();
    EXPECT_NE(live.find("before the display"), std::string::npos);
    EXPECT_EQ(live.find("Closing message"), std::string::npos);
    host.console.clear();
    terminal::Flush();
    std::string end = TakeConsole();
    EXPECT_NE(end.find("Closing message"), std::string::npos) << end;
    EXPECT_NE(end.find('R'), std::string::npos) << end;
    EXPECT_EQ(end.find("menu text"), std::string::npos) << end;
    EXPECT_EQ(end.find("before the display"), std::string::npos) << end;
    // The last character written was 'R' with no line end, so this newline comes from the final
    // print.
    EXPECT_EQ(end.back(), '\n');
}

TEST_F(TerminalTest, TextPlacedAroundTheScreenIsNotPrintedButTheRuntimesReportIs) {
    host.console.clear();
    screen::SetVideoMode(3);
    console::Write("typed in order");
    console::GotoXY(31, 16);  // a menu draws its labels where they belong
    console::Write(" Editorial ");
    // The report starts on row 2 and leaves row 1 as it was. The first text is therefore still on
    // the screen when Flush runs, and its absence below is not due to overwriting.
    console::GotoXY(1, 2);
    for (char c : std::string("Runtime error 100 at read orlek#2.dat.\r\n"))
        pc::bios::Teletype(std::uint8_t(c));
    TakeConsole();
    host.console.clear();
    terminal::Flush();
    std::string end = TakeConsole();
    EXPECT_EQ(end.find("typed in order"), std::string::npos) << end;
    EXPECT_EQ(end.find("Editorial"), std::string::npos) << end;
    EXPECT_NE(end.find("Runtime error 100 at read orlek#2.dat."), std::string::npos) << end;
}

TEST_F(TerminalTest, WithoutAHostNothingIsPrinted) {
    pc::SetHost(nullptr);
    // Captures the process's own output, to show that text without a host does not fall back to
    // stdout.
    testing::internal::CaptureStdout();
    console::WriteLn("Error: nobody reads this");
    for (char c : std::string("Runtime error 2 at open.\r\n")) pc::bios::Teletype(std::uint8_t(c));
    terminal::Flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(Has("Error: nobody reads this"));  // the transcript still has it
}

TEST_F(TerminalTest, PaletteAccessOpensTheDisplayAndTellsTheHost) {
    std::uint8_t r, g, b;
    screen::GetDacRegister(1, r, g, b);
    EXPECT_TRUE(terminal::DisplayStarted());
    screen::SetDacRegister(1, r, g, b);
    // Both the read and the write touch the palette, but the host is told only once, when the
    // display starts.
    EXPECT_EQ(host.display_starts, 1);
}

}  // namespace

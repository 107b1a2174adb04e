#include "shell/command_line.h"

#include <array>
#include <string>
#include <string_view>

#include "assets/credits.h"
#include "pc/dos_program.h"
#include "pc/process.h"
#include "screen/console.h"

namespace shell {
namespace {

namespace con = screen::console;

constexpr int help_exit_code = 1;
constexpr int closing_capacity = 60;

constexpr std::array<std::string_view, 6> help_arguments = {"-?", "/?", "?", "help", "-h", "/h"};

// The complaint about an unknown argument, in code page 866 (the Latin y and p stand in for
// the Cyrillic letters that look like them, as typed on the original).
constexpr std::string_view complaint_before = "\x91\xa0\xac\xa0 \xa4yp\xa0 ,";
constexpr std::string_view complaint_after =
    "!  =E : \xad\xa5\xa7\xad\xa0\xee \xef \xe2\xa0\xaa\xa8\xe5 "
    "\xaf\xa0p\xa0\xac\xa5\xe2p\xae\xa2... ";

constexpr std::string_view last_closing_line = " Thanx to all writers... Watch out for OTV#3 ! ";

bool IsHelpArgument(std::string_view arg) {
    for (auto h : help_arguments)
        if (arg == h) return true;
    return false;
}

// Writes positions from..to (1-based) of a 60-character line in one colour; positions past
// the text are the stored zero bytes, which show as blanks.
void WritePositions(std::string_view line, int from, int to, int colour) {
    con::TextColor(colour);
    for (int p = from; p <= to; ++p)
        con::WriteChar(p <= int(line.size()) ? std::uint8_t(line[p - 1]) : 0);
}

}  // namespace

bool ReadCommandLine() {
    if (pc::dos::ParamCount() == 0) return false;
    std::string arg = pc::dos::ParamStr(1);
    if (arg == "-S" || arg == "-s") return true;
    if (!IsHelpArgument(arg)) {
        con::Write(complaint_before);
        con::Write(arg);
        con::Write(complaint_after);
        con::WriteLn();
        con::WriteLn();
    }
    ShowHelp();
    pc::process::Exit(help_exit_code);
}

void ShowHelp() {
    con::TextColor(7);
    if (con::WhereX() != 1) con::WriteLn();
    const std::array<std::string_view, 9> lines = {
        " Orlek of the VyrN - [issue#2] ",
        "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
        "",
        " [-S] - config sound ",
        " [-?] - this screen =) ",
        "",
        assets::help_credit_code,
        assets::help_credit_graphics,
        assets::help_credit_music,
    };
    for (auto line : lines) con::WriteLn(line);
}

void ShowClosingMessage() {
    con::ClrScr();
    const std::array<std::string_view, 5> lines = {assets::closing_line_1, assets::closing_line_2,
                                                   assets::closing_line_3, assets::closing_line_4,
                                                   assets::closing_line_5};
    for (auto line : lines) {
        WritePositions(line, 1, 3, 15);
        WritePositions(line, 4, 8, 7);
        WritePositions(line, 9, closing_capacity, 8);
        con::WriteLn();
    }
    con::WriteLn();
    WritePositions(last_closing_line, 1, 6, 15);
    WritePositions(last_closing_line, 7, 20, 12);
    WritePositions(last_closing_line, 21, closing_capacity, 4);
    con::WriteLn();
}

}  // namespace shell

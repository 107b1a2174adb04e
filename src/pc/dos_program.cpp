#include "pc/dos_program.h"

#include <string>
#include <vector>

#include "pc/bios_video.h"
#include "pc/terminal.h"
#include "pc/vga.h"

namespace pc::dos {
namespace {

std::vector<std::string> arguments;

// DOS sees its command line in the machine's code page: a UTF-8 argument is turned into
// code page 866, and what that has no letter for into '?'.
std::string ToCodePage866(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        std::size_t n = lead < 0x80         ? 1
                        : (lead >> 5) == 6  ? 2
                        : (lead >> 4) == 14 ? 3
                        : (lead >> 3) == 30 ? 4
                                            : 0;
        // A bad sequence is one '?' for its first byte; what follows is read afresh, so that
        // no valid character after it is lost.
        bool whole = n != 0 && i + n <= utf8.size();
        for (std::size_t k = 1; whole && k < n; ++k)
            whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            out += '?';
            ++i;
            continue;
        }
        std::string ch = utf8.substr(i, n);
        i += n;
        if (n == 1) {
            out += ch;
            continue;
        }
        char found = '?';
        for (int b = 128; b < 256; ++b)
            if (ch == terminal::Cp866ToUtf8(std::uint8_t(b))) found = char(b);
        out += found;
    }
    return out;
}

}  // namespace

void StartProgram(const std::string& program_name, const std::vector<std::string>& args) {
    arguments.clear();
    for (const auto& a : args) arguments.push_back(ToCodePage866(a));
    std::string line = std::string(prompt) + program_name;
    for (const auto& a : arguments) line += " " + a;
    std::uint8_t* text = vga::TextMemory();
    for (int i = 0; i < int(line.size()) && i < vga::text_columns; ++i) {
        text[i * 2] = std::uint8_t(line[i]);
        text[i * 2 + 1] = 0x07;
    }
    bios::SetCursorPosition(0, 1);
}

int ParamCount() {
    return int(arguments.size());
}

std::string ParamStr(int i) {
    return i >= 1 && i <= ParamCount() ? arguments[i - 1] : "";
}

void ResetProgram() {
    arguments.clear();
}

}  // namespace pc::dos

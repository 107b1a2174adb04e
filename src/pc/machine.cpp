#include <cstring>

#include "assets/fonts.h"
#include "pc/audio.h"
#include "pc/bios_video.h"
#include "pc/dos_files.h"
#include "pc/dos_program.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/process.h"
#include "pc/speaker.h"
#include "pc/terminal.h"
#include "pc/timer.h"
#include "pc/vesa.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"

namespace pc {
namespace {

Host* host = nullptr;
std::vector<std::string> arguments;

}  // namespace

void SetHost(Host* h) {
    host = h;
}
Host* CurrentHost() {
    return host;
}

void OpenDisplay() {
    if (terminal::DisplayStarted()) return;
    terminal::StartDisplay();
    if (host) host->DisplayStarted();
}

void ResetMachine() {
    timer::Reset();
    ResetPorts();
    audio::Reset();
    speaker::Reset();
    keyboard::Reset();
    terminal::Reset();
    process::Reset();
    memory::Reset();
    dos::Reset();
    vesa::Reset();
    bios::Reset();
    vga::Reset();
    dac::Reset();
    // Power-on: the colour text mode as DOS leaves it, without opening a display.
    vga::SetMode(vga::Mode::text80x25, 3);
    vga::LoadFont(assets::font_rom, 0, 256, vga::glyph_rows);
    bios::SetCursorPosition(0, 0);
    arguments.clear();
}

namespace dos {
namespace {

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

}  // namespace dos
}  // namespace pc

#include "pc/terminal.h"

#include <cstdio>

#include "pc/host.h"

namespace pc::terminal {
namespace {

struct State {
    bool display = false;
    std::string screen;  // the last screen's text, with colour sequences
    std::string transcript;
    int last_attr = -1;
    int screen_attr = -1;
    bool placed = false;  // the console has moved its cursor since the screen began
    bool colours = true;
} state;

// PC colours count blue, green, red from bit 0; ANSI counts red, green, blue.
int AnsiColour(int pc_colour) {
    return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2);
}

std::string Sgr(std::uint8_t attr) {
    int fg = attr & 15, bg = (attr >> 4) & 7;
    char buf[32];
    std::snprintf(buf, sizeof buf, "\x1b[0;%d;%dm", (fg & 8 ? 90 : 30) + AnsiColour(fg & 7),
                  40 + AnsiColour(bg));
    return buf;
}

void Emit(const std::string& s, bool flush = false) {
    state.transcript += s;
    if (Host* host = CurrentHost()) host->ConsoleText(s, flush);
}

// Appends one written character as UTF-8 to `out`, switching colours when they change.
void Append(std::string& out, int& last_attr, std::uint8_t ch, std::uint8_t attr) {
    if (!state.colours) last_attr = attr;  // plain text: never a colour sequence
    if (ch == '\n') {
        // Colours end with the line, so a terminal does not paint the rest of it.
        if (last_attr != -1 && state.colours) out += "\x1b[0m";
        last_attr = -1;
        out += '\n';
        return;
    }
    if (ch == '\r' || ch == 7 || ch == 8) return;
    if (attr != last_attr) {
        out += Sgr(attr);
        last_attr = attr;
    }
    out += Cp866ToUtf8(ch);
}

}  // namespace

void WriteDos(std::uint8_t ch, std::uint8_t attr) {
    if (!state.display) {
        std::string s;
        Append(s, state.last_attr, ch, attr);
        Emit(s, ch == '\n');
    }
    Append(state.screen, state.screen_attr, ch, attr);
}

void Write(std::uint8_t ch, std::uint8_t attr) {
    if (state.display && state.placed) return;
    WriteDos(ch, attr);
}

void NewScreen() {
    state.screen.clear();
    state.screen_attr = -1;
    state.placed = false;
}

void CursorMoved() {
    if (!state.display || state.placed) return;
    state.placed = true;
    state.screen.clear();
    state.screen_attr = -1;
}

void StartDisplay() {
    if (state.display) return;
    Emit(state.last_attr != -1 && state.colours ? "\x1b[0m" : "", true);
    state.last_attr = -1;
    state.display = true;
}

void UseColours(bool on) {
    state.colours = on;
}

bool DisplayStarted() {
    return state.display;
}

void Flush() {
    if (state.display) {
        std::string s = state.screen;
        if (state.screen_attr != -1 && state.colours) s += "\x1b[0m";
        if (!s.empty() && s.back() != '\n') s += '\n';
        Emit(s, true);
    } else {
        Emit(state.last_attr == -1 ? "" : state.colours ? "\x1b[0m\n" : "\n", true);
        state.last_attr = -1;
    }
}

const std::string& Transcript() {
    return state.transcript;
}

void Report(std::string_view line) {
    std::fprintf(stderr, "orlek2: %.*s\n", int(line.size()), line.data());
}

void Reset() {
    state = State{};
}

}  // namespace pc::terminal

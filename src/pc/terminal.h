// The terminal the magazine was started from. Console text written while no display is open
// (help screen, complaints, errors) goes straight to the host's terminal as UTF-8 with ANSI
// colours; once a display is open, the text of the last screen is printed when the run ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc::terminal {

// A character the console wrote, with its text attribute.
void Write(std::uint8_t ch, std::uint8_t attr);
// A character DOS wrote (the runtime's error report): it always reaches the terminal.
void WriteDos(std::uint8_t ch, std::uint8_t attr);
// The screen was cleared or the mode set: the last screen's text starts afresh.
void NewScreen();
// The console's cursor jumped: what it writes now is placed on the screen, not a text that
// reads top to bottom, so the last screen keeps no console text until the next NewScreen.
void CursorMoved();

// The display opened (pc::OpenDisplay): console text stays on the screen from now on.
void StartDisplay();
bool DisplayStarted();

// Whether the text carries its colours as ANSI sequences (on at power-on). Off, it is plain
// text: for a file or a pipe, or when the user set NO_COLOR.
void UseColours(bool on);

// A one-line notice for the user on stderr, where it is seen whatever the screen shows.
void Report(std::string_view line);

// At the end of the run: prints the last screen's text if a display was open.
void Flush();

// UTF-8 of a code-page-866 byte (the ROM font's code page), and of a code-page-437 byte
// (the magazine's own fonts).
const char* Cp866ToUtf8(std::uint8_t ch);
const char* Cp437ToUtf8(std::uint8_t ch);

// What the terminal received so far (for tests).
const std::string& Transcript();

void Reset();

}  // namespace pc::terminal

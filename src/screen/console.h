// The console: text output with a cursor and colours on the whole 80x25 screen, delays and
// the keyboard service. Rows and columns count from 1.
#pragma once

#include <cstdint>
#include <string_view>

namespace screen::console {

void GotoXY(int column, int row);
int WhereX();
int WhereY();
void TextColor(int colour);       // 0..15; 16 and above add blink
void TextBackground(int colour);  // 0..7
std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attr);

// Writes at the cursor and moves it on. Bell, backspace, line feed and carriage return act;
// every other code is a glyph. Past column 80 the text goes on in the next row, past row 25
// the screen scrolls up.
void Write(std::string_view text);
void WriteChar(std::uint8_t ch);
void WriteLn(std::string_view text = {});
void ClrScr();

void Delay(int ms);
bool KeyPressed();
// Takes one character, waiting for a key; an extended key gives 0 and then its scan code.
std::uint8_t ReadKey();

void ResetConsole();

}  // namespace screen::console

// The letters a program's text font draws, for a frontend that shows text as letters rather
// than pixels (the terminal). Without them the frontend tells the machine's own fonts apart by
// their glyphs: the ROM font's are code page 866, any other 437. A program that loads a font of
// another code page (orlek-view's art fonts) says which letters it has.
#pragma once

#include <array>
#include <optional>

namespace frontend {

using FontLetters = std::array<char32_t, 256>;

// Nothing: back to telling the fonts apart by their glyphs.
void SetFontLetters(const std::optional<FontLetters>& letters);
const std::optional<FontLetters>& FontLettersSet();

}  // namespace frontend

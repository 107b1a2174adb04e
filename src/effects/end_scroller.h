// The end scroller with the credits: the scroll text rises in the scroller's two glyph fonts.
// With `abortable` set, Esc held down cuts it short. It returns in text mode 3 with every
// pending key taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace effects {

void RunEndScroller(bool abortable);

// A glyph font as the scroller walks it: records of code, width, height and pixels.
struct GlyphFont {
    const std::uint8_t* data;
    std::size_t size;
};

// The record of `code`, found by walking the font from its first record; nullptr for a code
// below 32 or one the font does not reach.
const std::uint8_t* FindGlyph(GlyphFont font, std::uint8_t code);
// Draws glyph row r of `line` into the virtual screen's pixel row y from column 0; empty
// glyphs take no room. Returns the width drawn.
int DrawGlyphRow(std::string_view line, GlyphFont font, int r, int y);

// Scroll steps taken by the last run (tests).
int ScrollStepsTaken();
void ResetEndScroller();

}  // namespace effects

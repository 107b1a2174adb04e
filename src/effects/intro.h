// The intro picture zoom: the embedded picture grows from a thin strip to the whole screen in
// the unchained 256-colour mode, page-flipped on the retrace, until a key goes down. Returns
// with the palette faded out and the display still in that mode; the key stays pending.
#pragma once

#include <cstdint>

namespace effects {

void RunIntro();

// Spreads n + 1 outputs over the source range a..b: entry k (k = 0..n) is a plus the integer
// part of k times a 16.16 step, the step being b - a for n = 1, (b - a + 1) * 0x7FFF / 65536
// for n = 2 and (65536 div n) * (b - a + 1) / 65536 otherwise. n = 0 leaves the table alone.
void BuildMapping(std::uint16_t* table, int a, int b, int n);

// Frames drawn by the last run (tests).
int IntroFramesDrawn();
void ResetIntro();

}  // namespace effects

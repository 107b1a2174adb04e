// A list entry that scrolls in from the right edge of the screen, two characters a frame.
#pragma once

#include <string_view>

namespace pictures {

// Writes characters p and p + 1 at columns 78 and 79 of `row` (from 2) while p is below
// `write_limit`, and moves the row two cells left each frame; one last cell after the last
// frame. An entry ends at column 77 minus twice `frames`. Uses the text colours in force.
void MarqueeEntry(int row, std::string_view text, int frames, int write_limit);

// The breath of colour register 1 behind the highlighted entry of a marquee menu: Step sets
// the level, waits for the retrace and the menu's 100 ms, and moves the level on; Still holds
// it bright while flashing is off.
struct MarqueePulse {
    int v = 0;
    bool falling = false;

    void Step();
    void Still();
};

}  // namespace pictures

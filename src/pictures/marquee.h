// A list entry that scrolls in from the right edge of the screen, two characters a frame.
#pragma once

#include <string_view>

namespace pictures {

// Writes characters p and p + 1 at columns 78 and 79 of `row` (from 2) while p is below
// `write_limit`, and moves the row two cells left each frame; one last cell after the last
// frame. An entry ends at column 77 minus twice `frames`. Uses the text colours in force.
void MarqueeEntry(int row, std::string_view text, int frames, int write_limit);

}  // namespace pictures

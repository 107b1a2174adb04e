// The option state every screen reads: colour pulsing, the background music and the font.
#pragma once

namespace content {

struct Options {
    int flashing = 1;  // 1 on, 0 off
    int music = 1;     // 1 tune 1, 2 tune 2, 3 none
    int font = 1;      // 1 Burning, 2 Medieval, 3 Broadway
};

Options& CurrentOptions();

// The options box of the ~ key; it returns with the screen as it found it.
void ShowOptionsDialog();

// The options as at the start of a run (tests).
void ResetOptions();

}  // namespace content

#include "pictures/marquee.h"

#include "pc/vga.h"
#include "screen/console.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace pictures {
namespace {

constexpr std::uint8_t retrace = pc::vga::status_vertical_retrace;
constexpr int moved_bytes = 158;
constexpr int pulse_delay_ms = 100;

// The row's 158 bytes from its first cell, `cells` cells to the left; the first cells land
// at the end of the row above.
void ShiftLeft(int row, int cells) {
    int start = (row - 1) * screen::row_bytes;
    std::uint8_t* screen = screen::TextScreen();
    screen::CopyBytes(screen, screen + start - 2 * cells, start, moved_bytes);
}

}  // namespace

void MarqueePulse::Step() {
    screen::SetDacRegister(1, std::uint8_t(v), std::uint8_t(v), 11);
    screen::WaitRetrace(retrace);
    screen::console::Delay(pulse_delay_ms);
    screen::PulseUpStep(v, falling, 40, 60);
}

void MarqueePulse::Still() {
    v = 63;
    falling = true;
    screen::SetDacRegister(1, 63, 63, 11);
}

void MarqueeEntry(int row, std::string_view text, int frames, int write_limit) {
    // Row 1 has no row above to spill into.
    if (row < 2 || row > 25) return;
    int p = 1;
    for (int frame = 0; frame < frames; ++frame) {
        screen::console::GotoXY(78, row);
        if (p < write_limit) {
            if (p <= int(text.size())) screen::console::Write(text.substr(p - 1, 2));
            p += 2;
        }
        ShiftLeft(row, 2);
        screen::WaitRetrace(retrace);
    }
    ShiftLeft(row, 1);
}

}  // namespace pictures

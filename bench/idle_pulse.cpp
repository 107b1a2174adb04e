// A window program that idles the way the magazine's menus do: a text screen whose one
// register pulses a step per retrace and 100 ms, until Esc. With the argument "still" the
// register stays put, as with flashing off. bench/idle_cpu.sh measures it.
#include <string>

#include "frontend/hosts.h"
#include "frontend/run.h"
#include "pc/dos_program.h"
#include "screen/console.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace {

void PulseUntilEsc() {
    screen::SetVideoMode(3);
    screen::HideCursor();
    for (int row = 1; row <= 25; ++row)
        screen::WriteDirect(1, row, std::uint8_t(0x10 + row % 15), std::string(80, '\xb1'));
    screen::WriteDirect(31, 12, 0x1F, " Orlek of the VyrN ");
    bool pulse = pc::dos::ParamStr(1) != "still";
    int level = 20, step = pulse ? 1 : 0;
    for (;;) {
        while (!screen::console::KeyPressed()) {
            screen::WaitRetrace(8);
            screen::SetDacRegister(1, 0, 0, std::uint8_t(level));
            level += step;
            if (pulse && (level == 20 || level == 63)) step = -step;
            screen::console::Delay(100);
        }
        if (screen::console::ReadKey() == 27) return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    return frontend::Run(argc, argv, PulseUntilEsc, frontend::MakeWindowHost);
}

// A program that polls the way period code does, for the frontend tests and the idle
// benchmark: it opens a text screen, spins on the status register until a retrace begins,
// then waits for Esc by polling port 0x60 ("port", the default) or through the BIOS ("bios").
// It prints the machine times at which each loop ended. With "repeat" it waits for a key, then
// sleeps two seconds in one call the way the viewer's notices do, and prints how many more
// characters the key typed meanwhile. With "tap" it waits for a key and prints what port 0x60
// shows 150 ms and 250 ms after it. With "moving" it shows a picture that changes all over at
// every frame until Esc comes, and prints whether it came within thirty seconds.
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/hosts.h"
#include "frontend/run.h"
#include "pc/dos_program.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/graphics.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace {

// A whole new 320x200 picture at every retrace, so that the window presents large changes
// without pause, polling port 0x60 for Esc.
void Moving() {
    screen::SetVideoMode(0x13);
    std::vector<std::uint8_t> picture(screen::graphics_bytes);
    for (int frame = 0; frame < 70 * 30; ++frame) {
        for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = std::uint8_t(i / 320 + frame);
        pc::vga::WriteA000Block(0, picture.data(), std::uint32_t(picture.size()));
        while (pc::In(pc::port::input_status) & pc::vga::status_vertical_retrace) {
        }
        while (!(pc::In(pc::port::input_status) & pc::vga::status_vertical_retrace)) {
        }
        if (pc::In(pc::port::keyboard_data) == pc::keyboard::scan::esc) {
            screen::SetVideoMode(3);
            std::printf("Esc during the moving picture\n");
            return;
        }
    }
    screen::SetVideoMode(3);
    std::printf("no Esc during thirty seconds of a moving picture\n");
}

void Poll() {
    if (pc::dos::ParamStr(1) == "moving") return Moving();
    screen::SetVideoMode(3);
    screen::HideCursor();
    screen::WriteDirect(30, 12, 0x1F, " Waiting for Esc ");
    while (!(pc::In(pc::port::input_status) & pc::vga::status_vertical_retrace)) {
    }
    long long retrace = pc::timer::NowUs();
    if (pc::dos::ParamStr(1) == "tap") {
        screen::console::ReadKey();
        pc::timer::DelayMs(150);
        int early = pc::In(pc::port::keyboard_data);
        pc::timer::DelayMs(100);
        std::printf("port 150 ms after the key: %d, 250 ms after: %d\n", early,
                    pc::In(pc::port::keyboard_data));
        return;
    }
    if (pc::dos::ParamStr(1) == "repeat") {
        screen::console::ReadKey();
        pc::timer::DelayMs(2000);
        int typed = 0;
        for (; screen::console::KeyPressed(); ++typed) screen::console::ReadKey();
        std::printf("typed during the delay: %d\n", typed);
        return;
    }
    if (pc::dos::ParamStr(1) == "bios") {
        while (screen::console::ReadKey() != 27) {
        }
    } else {
        while (pc::In(pc::port::keyboard_data) != pc::keyboard::scan::esc) {
        }
    }
    std::printf("retrace at %lld us, Esc at %lld us\n", retrace, (long long)pc::timer::NowUs());
}

}  // namespace

int main(int argc, char** argv) {
    return frontend::Run(argc, argv, Poll, frontend::MakeWindowHost);
}

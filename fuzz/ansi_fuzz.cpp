// libFuzzer harness for the ANSI interpreter and the music player: any bytes, fed as the
// article viewer feeds them (strings of up to 255 characters, state kept between them). Text
// memory past the 80x25 screen must stay untouched, and the cursor must stay on the screen.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "ansi/interpreter.h"
#include "ansi/music.h"
#include "ansi/video_services.h"
#include "pc/bios_video.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/vga.h"
#include "screen/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int screen_bytes = 4000;
    constexpr std::uint8_t guard_byte = 0xA5;
    static bool started = false;
    if (!started) {
        pc::ResetMachine();
        pc::bios::SetVideoMode(3);
        started = true;
    }
    screen::console::ResetConsole();
    ansi::ResetVideoServices();
    ansi::ResetAnsiInterpreter();
    ansi::ResetAnsiMusic();
    // Nobody presses a key here: the player must not wait for one after each note.
    ansi::SetMusicListensForKeys(false);
    std::uint8_t* text = pc::vga::TextMemory();
    const std::size_t text_size = pc::vga::Display().text.size();
    std::memset(text + screen_bytes, guard_byte, text_size - screen_bytes);

    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 0; at < input.size(); at += 255)
        ansi::InterpretAnsi(input.substr(at, 255));

    for (std::size_t i = screen_bytes; i < text_size; ++i)
        if (text[i] != guard_byte) std::abort();
    int x = screen::console::WhereX(), y = screen::console::WhereY();
    if (x < 1 || x > 80 || y < 1 || y > 25) std::abort();
    return 0;
}

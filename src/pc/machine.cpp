/*
 * Returns the emulated PC to power-on by resetting each device module in turn, then setting up the
 * text screen on top of the cleared video state.
 */
#include "pc/machine.h"

#include <cstring>

#include "assets/fonts.h"
#include "pc/audio.h"
#include "pc/bios_video.h"
#include "pc/dos_files.h"
#include "pc/dos_program.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/process.h"
#include "pc/speaker.h"
#include "pc/terminal.h"
#include "pc/timer.h"
#include "pc/vesa.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"

namespace pc {

void ResetMachine() {
    timer::Reset();
    ResetPorts();
    audio::Reset();
    speaker::Reset();
    keyboard::Reset();
    terminal::Reset();
    // Pending exit hooks are discarded here, not run, so a caller that needs their cleanup must
    // call RunExitHooks first.
    process::Reset();
    memory::Reset();
    dos::Reset();
    vesa::Reset();
    bios::Reset();
    vga::Reset();
    dac::Reset();
    // Power-on: the colour text mode as DOS leaves it, without opening a display.
    vga::SetMode(vga::Mode::text80x25, 3);
    vga::LoadFont(assets::font_rom, 0, 256, vga::glyph_rows);
    bios::SetCursorPosition(0, 0);
    dos::ResetProgram();
}

}  // namespace pc

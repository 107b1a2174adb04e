// The video BIOS (interrupt 10h), the equipment word (interrupt 11h) and the BIOS data area
// bytes the magazine reads. Rows and columns here count from 0, as the BIOS does.
#pragma once

#include <cstdint>
#include <functional>

namespace pc::bios {

// AH=00h: set a video mode (3 text, 19 = 320x200x256). Clears the screen, loads the mode's
// palette and the ROM font, shows the cursor.
void SetVideoMode(int mode);
// AH=0Fh: the current mode and the columns of a text row.
int VideoMode();
int Columns();
// AX=1110h: loads `count` glyphs of `bytes_per_glyph` rows (1 to 32) from character `first`
// into font block `block` (0 to 7), and makes the text rows that many scan lines high, so
// that an 8-row font gives 50 rows on the 400 lines and a 14-row one 28.
void LoadUserFont(const std::uint8_t* glyphs, int first, int count, int bytes_per_glyph,
                  int block = 0);
// AX=1103h: the character map select register: which blocks attribute bit 3 picks between
// (bits 0-1 and 4 for a clear bit 3, bits 2-3 and 5 for a set one); 0 is block 0 for both.
void SetFontBlocks(std::uint8_t specifier);
// AH=01h: cursor start and end scan lines; start bit 5 switches the cursor off.
void SetCursorShape(std::uint8_t start, std::uint8_t end);
// AH=02h / 03h, page 0.
void SetCursorPosition(int column, int row);
struct CursorPos {
    int column, row;
};
CursorPos CursorPosition();
// AH=06h / 07h: scrolls a window up or down; 0 lines blanks it; new rows take `attr`.
// A watcher, when set, sees each row (160 bytes) that a scroll of full-width rows from the
// top pushes off the screen, just before it goes.
using ScrollOffWatcher = std::function<void(const std::uint8_t* row)>;
void WatchScrollOff(ScrollOffWatcher watcher);
void ScrollUp(int lines, std::uint8_t attr, int top, int left, int bottom, int right);
void ScrollDown(int lines, std::uint8_t attr, int top, int left, int bottom, int right);
// AH=08h: character and attribute at the cursor (attribute in the high byte).
std::uint16_t ReadCellAtCursor();
// AH=09h: writes a character and attribute `count` times from the cursor.
void WriteCellAtCursor(std::uint8_t ch, std::uint8_t attr, int count);
// AH=0Eh: teletype output at the cursor, as DOS writes its console text.
void Teletype(std::uint8_t ch);
// The teletype's bell: an 896 Hz tone on the speaker for 31/64 s; the caller waits for it and
// port 61h is put back as it was.
void Beep();
// AX=1A00h: AL = 1Ah when supported, BL = active display code (8: VGA with colour display).
struct DisplayCombination {
    std::uint8_t al, bl;
};
DisplayCombination ReadDisplayCombination();
// AH=12h, BL=10h: EGA information: BH 0 colour, BL memory size code.
struct EgaInfo {
    std::uint8_t bh, bl;
};
EgaInfo ReadEgaInfo();
// Interrupt 11h.
std::uint16_t EquipmentWord();
// A byte of the BIOS data area at 0040h:offset (0x84: text rows minus one).
std::uint8_t DataArea(int offset);

void Reset();

}  // namespace pc::bios

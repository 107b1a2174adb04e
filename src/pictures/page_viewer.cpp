/*
 * Lays text pages over the caller's screen, slides between them on Left and Right, and puts the
 * caller's screen back on Esc. PageViewer borrows DAC registers 1 and 2 for the pages, so text of
 * the caller's in colour 1 is first moved to colour 5, which gets the old colour 1. The screen is
 * saved in that recoloured form, and the recolouring is undone as the last step. Row 25 belongs to
 * the status line and stays still while rows 1 to 24 slide.
 */
#include "pictures/page_viewer.h"

#include <cstring>
#include <string>

#include "content/options.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace pictures {
namespace {

namespace con = screen::console;

namespace scan = pc::keyboard::scan;
constexpr std::uint8_t key_esc = scan::esc, key_tilde = scan::tilde, key_left = scan::left,
                       key_right = scan::right;
constexpr std::uint8_t retrace = pc::vga::status_vertical_retrace;
constexpr int page_bytes = screen::screen_bytes, row_bytes = screen::row_bytes;
constexpr int shown_rows = 24, status_row = 25, number_column = 73;
constexpr int pulse_delay_ms = 100;

// The red level of register 4, moved on by one step every 100 ms. Still goes back to the starting
// level of 42, so flashing switched on again later starts from there.
struct Pulse {
    int v = 42;
    bool rising = true;

    void Step() {
        screen::WaitRetrace(retrace);
        screen::SetDacRegister(4, std::uint8_t(v), 0, 0);
        con::Delay(pulse_delay_ms);
        screen::PulseDownStep(v, rising, 45, 63);
    }
    void Still() {
        v = 42;
        rising = true;
        screen::SetDacRegister(4, 42, 0, 0);
    }
};

void CopyRow(const std::uint8_t* from, int row) {
    std::memcpy(screen::TextScreen() + (row - 1) * row_bytes, from + (row - 1) * row_bytes,
                row_bytes);
}

void WriteNumber(int n) {
    con::Write(std::to_string(n));
}

// The status takes columns 1 to 72, so the page number falls on column 73, the one PageViewer
// rewrites later. The zeros before both numbers are fixed text, so the layout fits counts of 1 to
// 9: with one digit the line ends at column 79.
void WriteStatus(std::uint8_t colour, std::uint8_t background, std::string_view status, int count) {
    con::TextColor(colour);
    con::TextBackground(background);
    std::memset(screen::TextScreen() + (status_row - 1) * row_bytes, 0, row_bytes);
    con::GotoXY(1, status_row);
    con::Write(status);
    con::TextColor(14);
    WriteNumber(1);
    con::TextColor(colour);
    con::Write("/0");
    WriteNumber(count);
    con::Write("]  ");
    // The last cell directly: the console would scroll the screen.
    screen::WriteDirect(80, status_row, 1, " ");
}

// Every shown row moves one cell towards `left` ? the left : the right, and takes the new
// page's cell at `column` (from 1) into the cell that came free.
void SlideStep(const std::uint8_t* page, bool left, int column) {
    std::uint8_t* screen = screen::TextScreen();
    for (int row = 0; row < shown_rows; ++row) {
        std::uint8_t* r = screen + row * row_bytes;
        const std::uint8_t* cell = page + row * row_bytes + (column - 1) * 2;
        if (left) {
            // Source and target overlap by all but one cell, hence memmove.
            std::memmove(r, r + 2, row_bytes - 2);
            std::memcpy(r + row_bytes - 2, cell, 2);
        } else {
            std::memmove(r + 2, r, row_bytes - 2);
            std::memcpy(r, cell, 2);
        }
    }
}

}  // namespace

void PageViewer(const std::uint8_t* pages, std::uint8_t count, std::uint8_t colour,
                std::uint8_t background, std::string_view status) {
    std::uint8_t kept[2][3];
    screen::GetDacRegister(1, kept[0][0], kept[0][1], kept[0][2]);
    screen::GetDacRegister(2, kept[1][0], kept[1][1], kept[1][2]);
    screen::SetDacRegister(5, kept[0][0], kept[0][1], kept[0][2]);
    screen::SetDacRegister(2, 0, 42, 0);
    screen::SetDacRegister(1, 0, 0, 42);
    screen::ReplaceAttribute(screen::TextScreen(), 1, 5);

    pc::memory::Block saved = pc::memory::GetMem(page_bytes);
    // Taken after the recolouring, so the rows copied back at the end still carry colour 5.
    std::memcpy(saved.get(), screen::TextScreen(), page_bytes);
    // The first page closes in from both edges: rows 1 and 24 first, 12 and 13 last. Row 25 is
    // left for the status line.
    for (int j = 1; j <= 12; ++j) {
        CopyRow(pages, j);
        CopyRow(pages, 25 - j);
        screen::WaitRetrace(retrace);
    }
    int page = 1;
    WriteStatus(colour, background, status, count);
    Pulse pulse;

    bool came_back = false;
    std::uint8_t scan = 0;
    do {
        con::GotoXY(number_column, status_row);
        con::TextColor(14);
        con::TextBackground(background);
        WriteNumber(page);
        came_back = false;
        if (content::CurrentOptions().flashing == 1) {
            do pulse.Step();
            while (!con::KeyPressed());
        } else {
            pulse.Still();
        }
        con::ReadKey();
        while (con::KeyPressed()) con::ReadKey();
        // Read once, after the queue is emptied, and kept for the whole pass: an Esc that closes
        // the options dialog is not seen by the loop's condition.
        scan = pc::ReadKeyboardPort();
        if (scan == key_right && page < count) {
            // Pages count from 1, so the page after page 1 starts at byte 4000; going back from
            // page 3 gives (3 - 2) * 4000, the start of page 2.
            const std::uint8_t* next = pages + page * page_bytes;
            for (int i = 0; i < 80; ++i) SlideStep(next, true, i + 1);
            ++page;
        }
        if (scan == key_left && page > 1) {
            const std::uint8_t* previous = pages + (page - 2) * page_bytes;
            // Moving back, the page enters from the left, so its column 80 goes in first and
            // column 1 last.
            for (int i = 0; i < 80; ++i) SlideStep(previous, false, 80 - i);
            --page;
        }
        if (scan == key_tilde) {
            content::ShowOptionsDialog();
            came_back = true;
        }
    } while (!(scan == key_esc && !came_back));

    screen::SetDacRegister(1, kept[0][0], kept[0][1], kept[0][2]);
    screen::SetDacRegister(2, kept[1][0], kept[1][1], kept[1][2]);
    screen::SetDacRegister(3, 63, 63, 63);
    // One row pair more than at the start, as the status line in row 25 has to be replaced too;
    // row 13 is copied twice in the last step.
    for (int j = 1; j <= 13; ++j) {
        CopyRow(saved.get(), j);
        CopyRow(saved.get(), 26 - j);
        screen::WaitRetrace(retrace);
    }
    screen::ReplaceAttribute(screen::TextScreen(), 5, 1);
}

}  // namespace pictures

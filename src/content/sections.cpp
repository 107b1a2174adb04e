/*
 * Runs one section's menu over the current text screen and brings that screen back at the end. A
 * table ties each label to a text offset, and the offset leads to the directory item with the
 * length, line count and titles the viewer needs. The menu picture is composed under a black
 * palette, copied aside and scrolled in; a key loop then moves the bar, opens texts and shows the
 * options. DAC register 1 colours both the logo and the bar, so its old value is read first and
 * put back once the logo has moved to register 5.
 */
#include "content/sections.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "assets/screens.h"
#include "content/article_viewer.h"
#include "content/content_directory.h"
#include "content/datafile.h"
#include "content/options.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/crunched.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace content {
namespace {

namespace scan = pc::keyboard::scan;
namespace con = screen::console;

constexpr std::uint8_t key_esc = scan::esc, key_enter = scan::enter, key_up = scan::up,
                       key_down = scan::down, key_tilde = scan::tilde;
constexpr std::uint8_t retrace = pc::vga::status_vertical_retrace, any_blanking = 11;
// Labels cover columns 6 to 75; entry 10, the last of the longest section, lands on row 19.
constexpr int label_column = 6, first_label_row = 10, label_chars = 70;
constexpr int pulse_delay_ms = 100, pulse_start = 42, pulse_top = 63, pulse_bottom = 45;

struct SectionEntry {
    std::string_view label;  // the title part, with its author where the section names one
    std::uint32_t offset;    // of the text in the text block
    bool green = false;      // the text shows DAC register 2 green
};

// `entries` counts the used slots of `list`. The slots after it hold an empty label and offset 0,
// which is also a real text's offset, so loops must stop at `entries`.
struct Section {
    std::string_view heading;
    int entries;
    std::array<SectionEntry, 10> list;
};

// Indexed by SectionKind minus 1, so the order here must follow the enum. The offsets need no
// order among themselves.
constexpr std::array<Section, 4> sections = {{
    {"- Articlers - ",
     5,
     {{{"History of Tundra Vision by Kurgan", 40586},
       {"Interesting WWW Pages by Lesovik", 44094},
       {"Hard DayZ by Dyatel", 49839},
       {"Scene - durdom? by Pryanik", 54457},
       {"Demos,intros names? by Lesovik", 69987}}}},
    {"- Coders corner - ",
     10,
     {{{"ASM Beginners - part #2 by Zhuk", 0},
       {"Pascal for Beginners - part #1 by Morok", 14782},
       {"3D Stuff - part #2 by Zhuk", 18332},
       {"Pallette routines by Morok", 22675},
       {"Scrolling - part#1 by Zhuk", 27140},
       {"More pallette effects by Morok", 12364},
       {"Beginners in Demo Coding - part#1 by Morok", 6382},
       {"Dealing with PCX Files by Zhuk", 30456},
       {"Waving Effect by Ferrit", 35761},
       {"Stars Effect by Zhuk", 38564}}}},
    {"- InterviewZ - ",
     3,
     {{{"Interview with Zorg of Kvazar", 58514},
       {"Interview with Shaman of Tundra", 86880, true},
       {"Interview with Blinky of Moonbyte", 62618}}}},
    {"- Group Info - ",
     3,
     {{{"Kvazar", 90278, true}, {"Moonbyte", 96624}, {"Sinewave Brotherhood", 101048}}}},
}};

constexpr const ContentItem* ItemAt(std::uint32_t offset) {
    for (const ContentItem& item : content_directory)
        if (item.offset == offset) return &item;
    return nullptr;
}

// Compares offsets rather than pointers: GCC's null-pointer sanitizer makes a pointer test
// no constant expression.
constexpr bool IsAText(std::uint32_t offset) {
    for (const ContentItem& item : content_directory)
        if (item.offset == offset) return true;
    return false;
}

constexpr bool EveryEntryIsAText() {
    for (const Section& section : sections)
        for (int i = 0; i < section.entries; ++i)
            if (!IsAText(section.list[std::size_t(i)].offset)) return false;
    return true;
}
// Makes a mistyped offset a build error, which lets Open dereference ItemAt's result without a
// null test.
static_assert(EveryEntryIsAText());

// Two blanks, the title part, blanks to 70 characters.
std::string Label(const Section& section, int entry) {
    // An entry past the section's last gets 70 blanks, which is how the extra Group Info row is
    // filled.
    std::string label = "  ";
    if (entry <= section.entries) label += section.list[std::size_t(entry - 1)].label;
    label.resize(label_chars, ' ');
    return label;
}

// Group Info draws a fourth, empty label row under its three entries.
int DrawnLabels(int kind) {
    return kind == group_info ? 4 : sections[std::size_t(kind - 1)].entries;
}

void DrawSectionFrame() {
    screen::DecodeCrunched(assets::screen_section, screen::TextScreen(),
                           int(assets::screen_section_size));
    con::GotoXY(27, 6);
    con::TextColor(8);
    con::TextBackground(0);
    con::Write(" o f    t h e    v y r n ");
    con::GotoXY(3, 24);
    con::Write("[ ] - options ");
    con::TextColor(15);
    con::GotoXY(4, 24);
    con::Write("~");
    con::TextColor(8);
    con::GotoXY(3, 25);
    con::Write(".Select your article.");
    con::GotoXY(45, 25);
    con::Write("orlek of the vyrn - issue#2");
}

void DrawLabel(const Section& section, int entry, int fg, int bg) {
    con::GotoXY(label_column, first_label_row + entry - 1);
    con::TextColor(fg);
    con::TextBackground(bg);
    con::Write(Label(section, entry));
}

void ScrollOutUpwards() {
    std::uint8_t* bottom = screen::TextScreen() + (screen::text_rows - 1) * screen::row_bytes;
    for (int k = 0; k < screen::text_rows; ++k) {
        screen::MoveRows(2, 1, screen::text_rows - 1);
        // The move leaves the last row in place, so without this clearing its cells would be
        // copied upwards on each pass.
        std::memset(bottom, 0, screen::row_bytes);
        screen::WaitRetrace(retrace);
    }
}

// Every row moves a cell to the left and takes the caller's next column at its right end.
void SlideInFromRight(const std::uint8_t* caller) {
    std::uint8_t* text = screen::TextScreen();
    for (int s = 0; s < screen::text_columns; ++s) {
        for (int row = 0; row < screen::text_rows; ++row) {
            std::uint8_t* line = text + row * screen::row_bytes;
            // Source and target overlap by all but one cell, hence memmove. The column added at
            // step 0 is shifted by each later step and ends at the left edge, so the last step
            // leaves the caller's full picture.
            std::memmove(line, line + 2, screen::row_bytes - 2);
            std::memcpy(line + screen::row_bytes - 2, caller + row * screen::row_bytes + s * 2, 2);
        }
        screen::WaitRetrace(any_blanking);
    }
}

void Open(const SectionEntry& entry) {
    const ContentItem& item = *ItemAt(entry.offset);
    if (entry.green) screen::SetDacRegister(2, 0, 42, 0);
    // The viewer works on the shared article buffer, so the text must be read into it first.
    ReadBlock(RunHandle(), ArticleBuffer(), item.offset, item.length);
    ShowArticle(ArticleBuffer(), item.lineCount, item.title, item.heading, item.saveName,
                item.length);
    // Register 2 goes to this grey level whatever it held before the text was opened.
    if (entry.green) screen::SetDacRegister(2, 21, 21, 21);
}

}  // namespace

void SectionMenu(int kind) {
    if (kind < articles || kind > group_info) return;
    const Section& section = sections[std::size_t(kind - 1)];
    pc::memory::Block caller = pc::memory::GetMem(screen::screen_bytes);
    pc::memory::Block composed = pc::memory::GetMem(screen::screen_bytes);
    // Must come before the scroll-out, which wipes the text memory this copy is made from.
    std::memcpy(caller.get(), screen::TextScreen(), screen::screen_bytes);

    ScrollOutUpwards();
    std::memset(screen::TextScreen(), 0, screen::screen_bytes);
    std::uint8_t red, green, blue;
    screen::GetDacRegister(1, red, green, blue);
    screen::SetDacRegister(1, 42, 0, 0);
    // Saved after register 1 turns red and before everything goes black, so that RestorePalette
    // brings back the red too.
    screen::SavePalette();
    screen::BlackPalette();
    DrawSectionFrame();
    con::GotoXY(8, 8);
    con::TextColor(9);
    con::TextBackground(0);
    con::Write(section.heading);
    con::TextColor(8);
    for (int i = 1; i <= DrawnLabels(kind); ++i) {
        con::GotoXY(label_column, first_label_row + i - 1);
        con::Write(Label(section, i));
    }
    // The picture moves to `composed` and the screen is blanked while the palette is still black,
    // so that nothing shows before the scroll-in.
    std::memcpy(composed.get(), screen::TextScreen(), screen::screen_bytes);
    std::memset(screen::TextScreen(), 0, screen::screen_bytes);
    screen::RestorePalette();
    screen::ScrollInFromTop(composed.get());

    int entry = 1;
    int level = pulse_start;
    bool rising = true;
    for (;;) {
        bool stay = false;
        // Background 1 takes its colour from DAC register 1, so changing that register pulses the
        // bar without redrawing it.
        DrawLabel(section, entry, 15, 1);
        if (CurrentOptions().flashing) {
            // Runs at least one step even with a key waiting. Level and direction outlive the
            // loop, so after a move the pulse continues where it stopped.
            do {
                screen::WaitRetrace(retrace);
                screen::SetDacRegister(1, std::uint8_t(level), 0, 0);
                con::Delay(pulse_delay_ms);
                screen::PulseDownStep(level, rising, pulse_bottom, pulse_top);
            } while (!con::KeyPressed());
        } else {
            level = pulse_start;
            rising = true;
            screen::SetDacRegister(1, pulse_start, 0, 0);
        }
        // Takes the key that ended the pulse, or waits for one when flashing is off. The choice
        // below goes by the scan code at the keyboard port, not by this result.
        con::ReadKey();
        // Each test reads the port afresh; the stay flag keeps the Esc that closed the viewer
        // or the options box from closing the menu too.
        if (pc::ReadKeyboardPort() == key_down && entry < section.entries) {
            con::ReadKey();  // the scan code half of the arrow key
            DrawLabel(section, entry, 8, 0);
            ++entry;
        }
        // Up from entry 3 redraws row 12 in colour 8 on 0, and the next pass puts the bar on row
        // 11. On entry 1 the second half of the arrow key stays pending until the next pass's
        // ReadKey takes it.
        if (pc::ReadKeyboardPort() == key_up && entry > 1) {
            con::ReadKey();
            DrawLabel(section, entry, 8, 0);
            --entry;
        }
        if (pc::ReadKeyboardPort() == key_enter) {
            Open(section.list[std::size_t(entry - 1)]);
            stay = true;
        }
        if (pc::ReadKeyboardPort() == key_tilde) {
            ShowOptionsDialog();
            stay = true;
        }
        if (pc::ReadKeyboardPort() == key_esc && !stay) break;
    }

    // Register 5 gets the red of the unpulsed register 1 before the logo's cells switch to it.
    screen::SetDacRegister(5, 42, 0, 0);
    // Background 4 takes the bar off register 1, which is about to change.
    DrawLabel(section, entry, 15, 4);
    // The logo's colour 1 keeps its red while register 1 goes back.
    screen::ReplaceAttribute(screen::TextScreen(), 1, 5);
    screen::SetDacRegister(1, red, green, blue);
    SlideInFromRight(caller.get());
    caller.reset();
    composed.reset();
}

}  // namespace content

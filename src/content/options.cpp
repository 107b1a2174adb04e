/*
 * Runs the options box over the top six rows of the text screen and holds the Options object that
 * CurrentOptions hands out by reference. ShowOptionsDialog saves those rows, slides the box in,
 * then loops: it redraws the current label and the values, waits for a key, and moves the
 * selection or passes the item to Act. Act changes the options at once, so leaving with Esc keeps
 * the changes.
 */
#include "content/options.h"

#include <array>
#include <cstring>
#include <string>

#include "content/datafile.h"
#include "content/datafile_format.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "sound/library.h"
#include "sound/title_module.h"

namespace content {
namespace {

namespace scan = pc::keyboard::scan;
namespace con = screen::console;

constexpr std::uint8_t key_esc = scan::esc, key_enter = scan::enter, key_up = scan::up,
                       key_down = scan::down;
constexpr std::uint8_t retrace = pc::vga::status_vertical_retrace;
constexpr std::uint8_t pulse_register = 5;
constexpr int box_rows = 6, box_bytes = box_rows * screen::row_bytes;
// Columns count from 1: the box starts at 2, so the colon, the 22nd character of an item line,
// falls on column 23 and the values start two further on.
constexpr int box_column = 2, label_column = 4, value_column = 25, first_item_row = 3, items = 3;
constexpr int slide_delay_ms = 50, pulse_delay_ms = 100;
constexpr int pulse_top = 63, pulse_bottom = 45;

constexpr std::array<std::string_view, items> labels = {" Flashing ", " Music    ", " Fonts    "};
// Equal widths let a shorter name overwrite the whole of a longer one.
constexpr std::array<std::string_view, 3> tune_labels = {"\"Fuckd Up Overdrive!\" by Zhuk      ",
                                                         "\"Galaxy of Gnilovsk\" by Morok      ",
                                                         "No music                           "};
constexpr std::array<std::string_view, 3> font_labels = {"Burning ", "Medieval", "Broadway"};
static_assert(tune_labels[0].size() == 35 && tune_labels[1].size() == 35 &&
              tune_labels[2].size() == 35);

Options options;

std::string Repeat(char ch, int count) {
    return std::string(std::size_t(count), ch);
}

// The box in code page 437: 78 characters a line, columns 2 to 79.
const std::array<std::string, box_rows>& BoxLines() {
    static const std::array<std::string, box_rows> lines = [] {
        const std::string bar = "\xBA";
        // The gap brings each word to 18 characters (8 + 10 or 5 + 13), which lines up the colons
        // and keeps the line at 78.
        auto item = [&](std::string_view word, int gap) {
            return bar + "  " + std::string(word) + Repeat(' ', gap) + ":" + Repeat(' ', 55) + bar;
        };
        return std::array<std::string, box_rows>{
            "\xDA\xCD\xCD[ Select your option: ]" + Repeat('\xCD', 51) + "\xBF",
            bar + Repeat(' ', 4) + Repeat('~', 19) + Repeat(' ', 53) + bar,
            item("Flashing", 10),
            item("Music", 13),
            item("Fonts", 13),
            "\xC0" + Repeat('\xCD', 76) + "\xD9"};
    }();
    return lines;
}

void EmptyKeyboard() {
    while (con::KeyPressed()) con::ReadKey();
}

// Frame k of the slide: the rows as they were, with the box's last k lines over rows 1 to k.
void SlideFrame(const std::uint8_t* saved, int k) {
    std::memcpy(screen::TextScreen(), saved, box_bytes);
    for (int i = 1; i <= k; ++i) {
        // With k = 2 the bottom border goes to row 2 and the Fonts line to row 1, so the box comes
        // down from the top edge.
        con::GotoXY(box_column, k + 1 - i);
        con::Write(BoxLines()[std::size_t(box_rows - i)]);
    }
    screen::WaitRetrace(retrace);
    con::Delay(slide_delay_ms);
}

void DrawLabel(int item, int colour) {
    con::GotoXY(label_column, first_item_row + item - 1);
    con::TextBackground(6);
    con::TextColor(colour);
    con::Write(labels[std::size_t(item - 1)]);
}

void DrawValues() {
    // Sets the foreground only; the background is the 6 that DrawLabel, called just before, has
    // left.
    con::TextColor(15);
    con::GotoXY(value_column, first_item_row);
    con::Write(options.flashing == 1 ? "[ON] " : "[OFF]");
    con::GotoXY(value_column, first_item_row + 1);
    con::Write(tune_labels[std::size_t(options.music - 1)]);
    con::GotoXY(value_column, first_item_row + 2);
    con::Write(font_labels[std::size_t(options.font - 1)]);
}

// Stops and frees the playing tune before the other one is loaded, and deletes the
// temporary module file only once the new module is playing from it.
void SwitchTune(int choice, Entry entry) {
    options.music = choice;
    sound::StopModule(sound::TitleModule());
    sound::FreeModule(sound::TitleModule());
    // The copy is named from the data file's directory, but the load and the delete use
    // entry_names, so the two names have to agree.
    ExtractItem(data_file_name, entry);
    sound::ModuleHandle module = sound::LoadModule(entry_names[entry]);
    sound::SetTitleModule(module);
    sound::PlayModule(module, 0);
    DeleteFile(entry_names[entry]);
}

void Act(int item) {
    switch (item) {
        case 1:
            options.flashing = options.flashing == 1 ? 0 : 1;
            break;
        case 2:
            if (sound::Device() == sound::device::silent) break;
            // Choice 3, no music, matches neither branch and stays; the item only swaps tunes 1
            // and 2.
            if (options.music == 1)
                SwitchTune(2, second_tune);
            else if (options.music == 2)
                SwitchTune(1, title_tune);
            break;
        case 3:
            options.font = options.font % 3 + 1;
            screen::LoadFont(screen::FontOfChoice(options.font));
            break;
    }
}

}  // namespace

Options& CurrentOptions() {
    return options;
}

void ShowOptionsDialog() {
    pc::memory::Block saved = pc::memory::GetMem(box_bytes);
    // Keys queued before the box opened would otherwise act on it.
    EmptyKeyboard();
    std::memcpy(saved.get(), screen::TextScreen(), box_bytes);
    con::TextColor(15);
    con::TextBackground(6);
    for (int k = 1; k <= box_rows; ++k) SlideFrame(saved.get(), k);

    int level = pulse_top;
    bool rising = false;
    int item = 1;
    std::uint8_t red, green, blue;
    // Read before the first write to the register, so that the exit can put the old colour back.
    screen::GetDacRegister(pulse_register, red, green, blue);
    screen::SetDacRegister(pulse_register, pulse_top, pulse_top, 0);

    for (;;) {
        DrawLabel(item, 5);
        DrawValues();
        if (options.flashing == 1) {
            // The selected label is drawn in colour 5, so changing this DAC register pulses it
            // without redrawing the text.
            do {
                screen::WaitRetrace(retrace);
                screen::SetDacRegister(pulse_register, std::uint8_t(level), std::uint8_t(level), 0);
                con::Delay(pulse_delay_ms);
                screen::PulseDownStep(level, rising, pulse_bottom, pulse_top);
            } while (!con::KeyPressed());
        } else {
            // With pulsing off the label stays at full brightness, and switching it on again
            // starts from the top level.
            level = pulse_top;
            rising = false;
            screen::SetDacRegister(pulse_register, pulse_top, pulse_top, 0);
        }
        con::ReadKey();
        // Each test reads the port afresh, as the menus do.
        if (pc::ReadKeyboardPort() == key_down && item < items) {
            // An arrow key takes two reads; left in the queue, the second part would count as a
            // key press in the next pass.
            con::ReadKey();
            DrawLabel(item, 15);
            ++item;
        }
        if (pc::ReadKeyboardPort() == key_up && item > 1) {
            con::ReadKey();
            DrawLabel(item, 15);
            --item;
        }
        if (pc::ReadKeyboardPort() == key_enter) Act(item);
        if (pc::ReadKeyboardPort() == key_esc) break;
    }

    EmptyKeyboard();
    con::TextColor(15);
    con::TextBackground(6);
    for (int k = box_rows; k >= 1; --k) SlideFrame(saved.get(), k);
    // The last slide frame, k = 1, still shows the bottom border on row 1, so the saved rows are
    // copied back once more.
    std::memcpy(screen::TextScreen(), saved.get(), box_bytes);
    screen::SetDacRegister(pulse_register, red, green, blue);
    saved.reset();
    con::TextBackground(0);
}

void ResetOptions() {
    options = Options{};
}

}  // namespace content

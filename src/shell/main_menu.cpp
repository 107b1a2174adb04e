/*
 * Shows the main menu, animates it while waiting for a key and starts the chosen entry. Reveal
 * builds the screen once; RunMainMenu then alternates animation steps with key handling, using the
 * BIOS key only to notice a press and the keyboard port to tell which key it was. The selection,
 * animation and screen buffer live in one shared state. TakeMenuBuffer must run before
 * RunMainMenu, because Reveal and QuitPath copy whole screens through that buffer.
 */
#include "shell/main_menu.h"

#include <array>
#include <cstring>

#include "assets/screens.h"
#include "content/article_viewer.h"
#include "content/content_directory.h"
#include "content/datafile.h"
#include "content/options.h"
#include "content/sections.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "pictures/gallery.h"
#include "screen/console.h"
#include "screen/crunched.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "shell/other_stuff.h"
#include "shell/quit_dialog.h"

namespace shell {
namespace {

namespace scan = pc::keyboard::scan;
namespace con = screen::console;

// Scan codes the menu knows.
constexpr std::uint8_t key_esc = scan::esc, key_enter = scan::enter, key_up = scan::up,
                       key_down = scan::down, key_tilde = scan::tilde;
constexpr std::uint8_t retrace = pc::vga::status_vertical_retrace;
// The labels are 23 characters wide and fill columns 31 to 53 of rows 16 to 23.
constexpr int label_column = 31, first_label_row = 16, items = 8;
constexpr int animation_delay_ms = 150;

constexpr std::array<std::string_view, items> labels = {
    " Editorial             ", " Scene NewZ            ", " Interviews            ",
    " Articles              ", " Graphics Gallery      ", " Cornerz               ",
    " Other stuff           ", " Back to Middle Agez   "};

constexpr std::string_view banner =
    "Orlek of the VyrN - Issue#2 - .The fuck out groboZ - magazine.";
constexpr std::string_view status_line =
    "        Orlek of the VyrN - Issue#2 - .The fuck out groboZ - magazine.         ";
// AnimationStep relies on the 62 for its turning point. The 79 leaves column 80 of the bottom row
// free, since writing that cell through the console would scroll.
static_assert(banner.size() == 62 && status_line.size() == 79);

constexpr std::uint8_t Attr(int fg, int bg) {
    return std::uint8_t(bg << 4 | fg);
}

// Two pairs move together: row is item + 15, and glint_column is glint_index + 8, because the
// banner text starts in column 9 of the status line.
struct State {
    pc::memory::Block menu_buffer;
    int item = 1;
    int row = first_label_row;
    int pulse = 63;
    bool pulse_falling = true;
    int glint_index = 1;
    int glint_column = 9;
    bool glint_falling = false;
    // Set once an entry or the options dialog has run, cleared at the start of each menu pass.
    bool came_back = false;
} state;

void DrawLabel(int item, int fg, int bg) {
    con::GotoXY(label_column, first_label_row + item - 1);
    con::TextColor(fg);
    con::TextBackground(bg);
    con::Write(labels[item - 1]);
}

void Reveal() {
    screen::SetVideoMode(3);
    // The title and labels are composed on the real screen while all colours are black, then
    // saved. The second mode set clears the screen and brings colours back, so that the finished
    // picture can scroll in from the buffer.
    screen::BlackPalette();
    screen::DecodeCrunched(assets::screen_title, screen::TextScreen(),
                           int(assets::screen_title_size));
    for (int i = 1; i <= items; ++i) DrawLabel(i, 8, 0);
    std::memcpy(state.menu_buffer.get(), screen::TextScreen(), screen::screen_bytes);
    screen::SetVideoMode(3);
    screen::SetDacRegister(1, 63, 63, 11);
    screen::SetDacRegister(2, 21, 21, 21);
    screen::LoadFont(screen::FontOfChoice(1));
    screen::ScrollInFromTop(state.menu_buffer.get());
    // With register 4 black, the bar behind the first label stays unseen until the fade below.
    screen::SetDacRegister(4, 0, 0, 0);
    DrawLabel(1, 8, 4);
    TypeBanner(banner, int(banner.size()), 9, 25);
    // The status line is black on colour 2, so it stays invisible while register 2 is black; it
    // then flashes white and settles at grey 21.
    screen::SetDacRegister(2, 0, 0, 0);
    con::GotoXY(1, 25);
    con::TextColor(0);
    con::TextBackground(2);
    con::Write(status_line);
    // The last cell directly: the console would scroll the screen.
    screen::WriteDirect(80, 25, 1, " ");
    screen::SetDacRegister(2, 63, 63, 63);
    for (int v = 62; v >= 21; --v) {
        screen::SetDacRegister(2, std::uint8_t(v), std::uint8_t(v), std::uint8_t(v));
        screen::WaitRetrace(retrace);
    }
    // The bar ends at 63, 63, 11, the value already in register 1, which RunMainMenu uses as the
    // background of the selected label.
    for (int v = 1; v <= 63; ++v) {
        screen::SetDacRegister(4, std::uint8_t(v), std::uint8_t(v), 11);
        screen::WaitRetrace(retrace);
    }
    screen::SetDacRegister(4, 42, 0, 0);
    state.item = 1;
    state.row = first_label_row;
    state.glint_column = 9;
    state.glint_index = 1;
    state.pulse = 63;
    state.pulse_falling = true;
    state.glint_falling = false;
}

void AnimationStep() {
    std::string_view ch = banner.substr(state.glint_index - 1, 1);
    // The glint is one character of the status line drawn bright until the next retrace, then put
    // back to black before the longer delay.
    screen::WriteDirect(state.glint_column, 25, Attr(15, 2), ch);
    bool flashing = content::CurrentOptions().flashing;
    if (flashing)
        screen::SetDacRegister(1, std::uint8_t(state.pulse), std::uint8_t(state.pulse), 11);
    screen::WaitRetrace(retrace);
    screen::WriteDirect(state.glint_column, 25, Attr(0, 2), ch);
    con::Delay(animation_delay_ms);

    // Both tests run in each step. At 62 the glint turns and moves to 61 in the same step; at 1 it
    // only turns, so the first character lights twice in a row.
    if (state.glint_index < 62 && !state.glint_falling) {
        ++state.glint_index;
        ++state.glint_column;
    } else {
        state.glint_falling = true;
    }
    if (state.glint_index > 1 && state.glint_falling) {
        --state.glint_index;
        --state.glint_column;
    } else {
        state.glint_falling = false;
    }

    if (flashing) {
        // The level starts at 63, above the upper bound, so it first falls to 40 and from then on
        // swings between 40 and 60.
        screen::PulseUpStep(state.pulse, state.pulse_falling, 40, 60);
    } else {
        // Resetting on each step makes the highlight return to full brightness as soon as flashing
        // is switched off.
        state.pulse = 63;
        state.pulse_falling = true;
        screen::SetDacRegister(1, 63, 63, 11);
    }
}

// Reads a text of the content directory and shows it in the viewer.
void OpenText(int directory_row) {
    const content::ContentItem& item = content::content_directory[directory_row];
    content::ReadBlock(content::RunHandle(), content::ArticleBuffer(), item.offset, item.length);
    content::ShowArticle(content::ArticleBuffer(), item.lineCount, item.title, item.heading,
                         item.saveName, item.length);
}

// True when the reader confirmed quitting; otherwise the menu screen is back and flashes.
bool QuitPath() {
    // The copy has to be taken before the dialog draws over the screen. Reveal no longer needs the
    // buffer once its scroll-in is done, so it is free for this.
    std::memcpy(state.menu_buffer.get(), screen::TextScreen(), screen::screen_bytes);
    if (AskQuit()) return true;
    // Register 0 goes white before the menu is copied back, then falls to black over 63 retraces.
    screen::SetDacRegister(0, 63, 63, 63);
    std::memcpy(screen::TextScreen(), state.menu_buffer.get(), screen::screen_bytes);
    for (int v = 62; v >= 0; --v) {
        screen::SetDacRegister(0, std::uint8_t(v), std::uint8_t(v), std::uint8_t(v));
        screen::WaitRetrace(retrace);
    }
    return false;
}

// Runs the current entry; true when the reader quit from its last entry.
bool RunEntry() {
    switch (state.item) {
        case 1:  // Editorial
            OpenText(23);
            break;
        case 2:  // Scene NewZ
            OpenText(24);
            break;
        case 3:
            content::SectionMenu(content::interviews);
            break;
        case 4:
            content::SectionMenu(content::articles);
            break;
        case 5:
            pictures::GraphicsGallery();
            break;
        case 6:
            content::SectionMenu(content::coders_corner);
            break;
        case 7:
            OtherStuff();
            break;
        case 8:
            // Returns directly, so a declined quit does not set came_back.
            return QuitPath();
    }
    state.came_back = true;
    return false;
}

void Move(int step) {
    // RunMainMenu has taken only the leading 0. Left pending, this second half would count as
    // another key press in the next pass.
    con::ReadKey();  // the scan code half of the arrow key
    // Only the old label is redrawn; the next pass of RunMainMenu highlights the new one. The
    // caller has already checked that the step stays within 1 to 8.
    DrawLabel(state.item, 8, 0);
    state.item += step;
    state.row += step;
}

}  // namespace

void TypeBanner(std::string_view text, int count, int column, int row) {
    con::TextBackground(0);
    // A bar grows leftwards from column 80 in pairs of cells. The first piece is a single cell,
    // because a second one would fall beyond the row; the last pair covers columns 2 and 3.
    int x = 80;
    const std::string_view blocks = "\xDB\xDB";
    for (int i = 0; i < 40; ++i) {
        screen::WriteDirect(x, row, 3, x <= 79 ? blocks : blocks.substr(0, 1));
        x -= 2;
        screen::WaitRetrace(retrace);
        // Later tests override earlier ones: at x = 38 all four match and register 3 ends up
        // white.
        if (x < 70) screen::SetDacRegister(3, 0, 0, 42);
        if (x < 60) screen::SetDacRegister(3, 21, 21, 63);
        if (x < 50) screen::SetDacRegister(3, 21, 63, 63);
        if (x < 40) screen::SetDacRegister(3, 63, 63, 63);
    }
    con::GotoXY(column, row);
    // Blacking out register 3 hides the whole bar at once, without erasing its cells.
    screen::SetDacRegister(3, 0, 0, 0);
    screen::SetDacRegister(2, 0, 0, 42);
    con::TextColor(8);
    auto put = [&](int i, int colour) {
        con::GotoXY(column + i - 1, row);
        con::TextColor(colour);
        con::WriteChar(std::uint8_t(text[i - 1]));
    };
    // The first five characters are typed without a tail, since the tail reaches back five places
    // and would start before the text. The loops below expect a count of at least 6.
    for (int i = 1; i <= 5; ++i) {
        con::WriteChar(std::uint8_t(text[i - 1]));
        screen::WaitRetrace(retrace);
    }
    // A bright head with a fading tail runs along the text as it is typed.
    static constexpr int tail[5] = {2, 9, 11, 15, 8};
    for (int i = 6; i <= count; ++i) {
        put(i, 8);
        screen::WaitRetrace(retrace);
        put(i, 11);
        screen::WaitRetrace(retrace);
        // With i = 10, characters 9, 8, 7, 6 and 5 get colours 2, 9, 11, 15 and 8, so each one
        // ends in colour 8 once the head is five places past it.
        for (int k = 1; k <= 5; ++k) put(i - k, tail[k - 1]);
        con::GotoXY(column + i, row);
        screen::WaitRetrace(retrace);
    }
    // When the head stops, the last characters still carry tail colours; this settles them in
    // colour 8.
    for (int i = count - 5; i <= count; ++i) {
        put(i, 8);
        screen::WaitRetrace(retrace);
    }
}

void RunMainMenu() {
    Reveal();
    for (;;) {
        state.came_back = false;
        DrawLabel(state.item, 6, 1);
        // At least one step runs before each key check, so a press can wait for the 150 ms delay
        // to end.
        do AnimationStep();
        while (!con::KeyPressed());
        // The character is dropped, as the port decides the action. For an arrow key this is the
        // 0, and Move takes the scan code that follows.
        con::ReadKey();
        pc::Out(pc::port::keyboard_data, 0);
        // Each test reads the port afresh, in this order, so that after an entry has run the
        // same pass still looks for ~ and Esc; the came-back flag keeps the Esc that closed the
        // entry from quitting.
        if (pc::ReadKeyboardPort() == key_down && state.item < items) Move(+1);
        if (pc::ReadKeyboardPort() == key_up && state.item > 1) Move(-1);
        if (pc::ReadKeyboardPort() == key_enter && RunEntry()) return;
        if (pc::ReadKeyboardPort() == key_tilde) {
            content::ShowOptionsDialog();
            // Keeps an Esc that closed the dialog from also asking to quit in the test below.
            state.came_back = true;
        }
        if (pc::ReadKeyboardPort() == key_esc && !state.came_back && QuitPath()) return;
    }
}

std::string_view MenuLabel(int item) {
    // The item counts from 1 to 8 and is not checked.
    return labels[item - 1];
}

void TakeMenuBuffer() {
    state.menu_buffer = pc::memory::GetMem(screen::screen_bytes);
}
void FreeMenuBuffer() {
    state.menu_buffer.reset();
}
std::uint8_t* MenuBuffer() {
    return state.menu_buffer.get();
}

void ResetMainMenu() {
    // The fresh state holds no buffer, so TakeMenuBuffer is needed again before the menu runs.
    state = State{};
}

}  // namespace shell

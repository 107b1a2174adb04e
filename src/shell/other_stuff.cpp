// "Other stuff": group information, the letters, the advertisements, the credits and the
// e-mail list, in a menu of five that takes the main menu's place below the title art.
#include "shell/other_stuff.h"

#include <array>
#include <cstring>
#include <string_view>

#include "assets/pages.h"
#include "content/article_viewer.h"
#include "content/content_directory.h"
#include "content/datafile.h"
#include "content/options.h"
#include "content/sections.h"
#include "effects/end_scroller.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pictures/marquee.h"
#include "pictures/page_viewer.h"
#include "screen/console.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "shell/main_menu.h"

namespace shell {
namespace {

namespace con = screen::console;

namespace scan = pc::keyboard::scan;
// Keys are told apart by the scan code in the keyboard port, not by the character ReadKey returns.
constexpr std::uint8_t key_esc = scan::esc, key_enter = scan::enter, key_up = scan::up,
                       key_down = scan::down, key_tilde = scan::tilde;
constexpr int entries = 5, menu_entries = 8, first_row = 16, label_column = 31;
constexpr int marquee_frames = 23, marquee_limit = 23;

// Each label is 23 characters, as wide as the main menu's own, so from column 31 it fills columns
// 31 to 53 and a redraw covers the whole bar.
constexpr std::array<std::string_view, entries> labels = {
    " Group Info            ", " Letters               ", " Advertisement         ",
    " Credits               ", " Group E-Mail List     "};

constexpr std::string_view advert_status =
    " [~] - options  [arrows] - move adverts  [esc] - exit to main menu    [0";
static_assert(advert_status.size() == 72);

// The two texts of this menu, rows of the content directory.
constexpr int letters_row = 17, email_row = 18;
// Ties the row number to the text it stands for: if the directory is reordered or the text changes
// size, the build stops here instead of the menu opening the wrong block.
static_assert(content::content_directory[letters_row].offset == 72130 &&
              content::content_directory[letters_row].length == 10770);
static_assert(content::content_directory[email_row].offset == 82900 &&
              content::content_directory[email_row].length == 3980);

// Items and screen rows both count from 1 while the array counts from 0: item 5 takes labels[4]
// and lands on row 20.
void DrawLabel(int item, int fg, int bg) {
    con::TextBackground(bg);
    con::TextColor(fg);
    con::GotoXY(label_column, first_row + item - 1);
    con::Write(labels[item - 1]);
}

// Rows 16 to 23 cleared to zero bytes, with the colours the marquees then write in.
void ClearEntryRows() {
    con::TextBackground(0);
    con::TextColor(8);
    // Eight rows are cleared although this menu fills only five, because the main menu's entries
    // reach down to row 23.
    std::memset(screen::TextScreen() + (first_row - 1) * screen::row_bytes, 0,
                menu_entries * screen::row_bytes);
}

// The text passes through the shared article buffer and replaces what it held, so the run handle
// must be open and the buffer taken before this menu runs.
void OpenText(int row) {
    const content::ContentItem& item = content::content_directory[row];
    content::ReadBlock(content::RunHandle(), content::ArticleBuffer(), item.offset, item.length);
    content::ShowArticle(content::ArticleBuffer(), item.lineCount, item.title, item.heading,
                         item.saveName, item.length);
}

// The credits run to their end; afterwards the menu comes back as it was, with three dark
// grey blocks closing row 25.
void Credits(const std::uint8_t* menu_screen) {
    screen::SavePalette();
    screen::FadeOut();
    effects::RunEndScroller(false);
    // The palette goes black before the copy, so the restored menu stays unseen until FadeIn.
    screen::BlackPalette();
    // The 6 bytes left out are three cells of character and attribute, which the three blocks
    // below fill.
    std::memcpy(screen::TextScreen(), menu_screen, screen::screen_bytes - 6);
    screen::HideCursor();
    screen::WriteDirect(77, 25, 8, "\xDB\xDB\xDB");
    screen::LoadFont(screen::FontOfChoice(content::CurrentOptions().font));
    screen::FadeIn();
}

}  // namespace

void OtherStuff() {
    pc::memory::Block menu_screen = pc::memory::GetMem(screen::screen_bytes);
    ClearEntryRows();
    for (int i = 0; i < entries; ++i)
        pictures::MarqueeEntry(first_row + i, labels[i], marquee_frames, marquee_limit);
    int item = 1;
    pictures::MarqueePulse pulse;
    std::uint8_t r, g, b;
    screen::GetDacRegister(1, r, g, b);
    // The pulse starts from the green level that colour 1 has at this moment.
    pulse.v = g;
    // Taken after the entries are drawn but before the bar is, so Credits can put back a plain
    // menu and the next pass draws the bar on the current entry.
    std::memcpy(menu_screen.get(), screen::TextScreen(), screen::screen_bytes);

    // The port can still hold the Esc that closed a page or dialog; this flag keeps that same Esc
    // from ending the menu too.
    bool came_back = false;
    do {
        came_back = false;
        DrawLabel(item, 6, 1);
        // Read again on every pass, so a change made in the options dialog takes effect at once.
        if (content::CurrentOptions().flashing == 1) {
            do pulse.Step();
            while (!con::KeyPressed());
        } else {
            pulse.Still();
        }
        con::ReadKey();
        if (pc::ReadKeyboardPort() == key_down && item < entries) {
            // An arrow key delivers two characters; this takes the second, so it is not mistaken
            // for a new key press.
            con::ReadKey();
            DrawLabel(item, 8, 0);
            ++item;
        }
        if (pc::ReadKeyboardPort() == key_up && item > 1) {
            con::ReadKey();
            DrawLabel(item, 8, 0);
            --item;
        }
        if (pc::ReadKeyboardPort() == key_tilde) {
            content::ShowOptionsDialog();
            came_back = true;
        }
        if (pc::ReadKeyboardPort() == key_enter) {
            switch (item) {
                case 1:
                    content::SectionMenu(content::group_info);
                    came_back = true;
                    break;
                case 2:
                    OpenText(letters_row);
                    came_back = true;
                    break;
                case 3:
                    pictures::PageViewer(assets::pages_adverts,
                                         std::uint8_t(assets::advert_page_count), 0, 7,
                                         advert_status);
                    came_back = true;
                    break;
                case 4:
                    Credits(menu_screen.get());
                    break;
                case 5:
                    OpenText(email_row);
                    came_back = true;
                    break;
            }
        }
    } while (!(pc::ReadKeyboardPort() == key_esc && !came_back));

    menu_screen.reset();
    // The main menu gets its eight entries back on the same rows, 16 to 23.
    ClearEntryRows();
    for (int i = 1; i <= menu_entries; ++i)
        pictures::MarqueeEntry(first_row + i - 1, MenuLabel(i), marquee_frames, marquee_limit);
}

}  // namespace shell

/*
 * Runs a four-entry menu over the caller's text screen and opens the chosen entry: a GIF drawn in
 * a VESA mode, or text pages handed to the page viewer. GraphicsGallery saves the screen, scrolls
 * a logo in, runs the key loop and scrolls the saved screen back. ShowPicture leaves text mode
 * altogether, so it keeps its own copy of the screen and of DAC registers 0 to 7 and rebuilds
 * mode, palette and font before it returns. The highlight of the chosen entry depends on DAC
 * register 3, which is raised to white for the menu.
 */
#include "pictures/gallery.h"

#include <array>
#include <cstring>
#include <string>

#include "assets/credits.h"
#include "assets/pages.h"
#include "assets/screens.h"
#include "content/datafile.h"
#include "content/datafile_format.h"
#include "content/options.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/vesa.h"
#include "pc/vga.h"
#include "pictures/gif_decoder.h"
#include "pictures/marquee.h"
#include "pictures/page_viewer.h"
#include "pictures/vesa.h"
#include "screen/console.h"
#include "screen/crunched.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace pictures {
namespace {

namespace con = screen::console;

namespace scan = pc::keyboard::scan;
constexpr std::uint8_t key_esc = scan::esc, key_enter = scan::enter, key_up = scan::up,
                       key_down = scan::down, key_tilde = scan::tilde;
constexpr std::uint8_t retrace = pc::vga::status_vertical_retrace;
constexpr int entries = 4, first_row = 16, caption_column = 11;
// Text written at column 78 moves two cells in each of the 33 frames and one at the end, so it
// stops at 78 - 66 - 1 = 11, the caption column. The limit of 60 ends the writing after 30 frames;
// the last three only move.
constexpr int marquee_frames = 33, caption_length = 60;
constexpr int row_bytes = screen::row_bytes;

constexpr std::array<std::string_view, entries> captions = {
    assets::gallery_caption_chamber, assets::gallery_caption_scehne, assets::gallery_caption_spirit,
    assets::gallery_caption_logos};

// The credit, 6 blanks, the keys, 8 blanks and the "[0" of the page number.
const std::string logo_status = std::string(assets::logo_status_credit) + std::string(6, ' ') +
                                "[~] - options  [arrows] - move" + std::string(8, ' ') + "[0";

struct Picture {
    std::string_view name;
    std::uint8_t entry;
};
// Indexed by menu item - 1, so the order must match the first three captions.
constexpr std::array<Picture, 3> pictures = {{{"chamber.gif", content::chamber_picture},
                                              {"scehne.gif", content::scehne_picture},
                                              {"spirit.gif", content::spirit_picture}}};

void DrawCaption(int item, int fg, int bg) {
    con::TextColor(fg);
    con::TextBackground(bg);
    con::GotoXY(caption_column, first_row + item - 1);
    con::Write(captions[item - 1]);
}

void CopyRowFrom(const std::uint8_t* buffer, int from_row, int to_row) {
    std::memcpy(screen::TextScreen() + (to_row - 1) * row_bytes,
                buffer + (from_row - 1) * row_bytes, row_bytes);
}

// The logo comes down from the top, 23 frames; row 25 keeps the main menu's status line.
void ScrollLogoIn(const std::uint8_t* logo) {
    for (int k = 1; k <= 23; ++k) {
        screen::MoveRows(1, 2, 23);
        CopyRowFrom(logo, 25 - k, 1);
        screen::WaitRetrace(retrace);
    }
    // The loop fed in logo rows 24 down to 2; this last move brings each to its own row, and row 1
    // is blanked.
    screen::MoveRows(1, 2, 23);
    std::memset(screen::TextScreen(), 0, row_bytes);
}

// Saved rows 24 down to 1 enter at the top, and the last one is already in place on row 1, so no
// move follows the loop. Row 25 is not touched.
void ScrollSavedIn(const std::uint8_t* saved) {
    for (int k = 1; k <= 24; ++k) {
        screen::MoveRows(1, 2, 23);
        CopyRowFrom(saved, 25 - k, 1);
        screen::WaitRetrace(retrace);
    }
}

// Items 1 to 3 are pictures, item 4 the logo pages. The pages are shown with register 3 at plain
// cyan, and the menu's white highlight is set again after them.
void RunEntry(int item) {
    if (item <= 3) {
        ShowPicture(pictures[item - 1].name, pictures[item - 1].entry);
        return;
    }
    screen::SetDacRegister(3, 0, 42, 42);
    PageViewer(assets::pages_logos, std::uint8_t(assets::logo_page_count), 0, 7, logo_status);
    screen::SetDacRegister(3, 63, 63, 63);
}

}  // namespace

void ShowPicture(std::string_view name, std::uint8_t entry) {
    pc::memory::Block saved = pc::memory::GetMem(screen::screen_bytes);
    std::array<std::uint8_t, 24> low_colours;
    // Read before the fade, which changes these same registers.
    for (int i = 0; i < 8; ++i)
        screen::GetDacRegister(std::uint8_t(i), low_colours[i * 3], low_colours[i * 3 + 1],
                               low_colours[i * 3 + 2]);
    std::memcpy(saved.get(), screen::TextScreen(), screen::screen_bytes);
    content::ExtractItem(content::data_file_name, entry);
    screen::FadeOut();
    // Without the mode's information there is nothing to draw on: straight back to the text
    // screen, without waiting for a key on a screen the reader cannot see.
    if (VesaInit(pc::vesa::mode_640x480x256)) {
        GifOpen(name);
        GifSetPalette();
        // The picture's colours are in the DAC by now: they are kept for the fade-in, and the
        // registers go black so that the decoding is not seen.
        screen::SavePalette();
        screen::BlackPalette();
        GifStartData();
        GifDecode();
        GifClose();
        screen::FadeIn();
        con::ReadKey();
        screen::FadeOut();
    }
    // Needed without a picture too, since VesaInit sets the mode before it looks for the mode's
    // information.
    screen::SetVideoMode(3);
    // The BIOS's text palette, with the magazine's colours 0 to 7 put back, is what fades in.
    for (int i = 0; i < 8; ++i)
        screen::SetDacRegister(std::uint8_t(i), low_colours[i * 3], low_colours[i * 3 + 1],
                               low_colours[i * 3 + 2]);
    screen::SavePalette();
    screen::BlackPalette();
    std::memcpy(screen::TextScreen(), saved.get(), screen::screen_bytes);
    screen::HideCursor();
    screen::LoadFont(screen::FontOfChoice(content::CurrentOptions().font));
    screen::FadeIn();
    saved.reset();
    content::DeleteFile(name);
}

void GraphicsGallery() {
    pc::memory::Block logo = pc::memory::GetMem(screen::screen_bytes);
    pc::memory::Block saved = pc::memory::GetMem(screen::screen_bytes);
    screen::DecodeCrunched(assets::screen_gallery, logo.get(), int(assets::screen_gallery_size));
    std::memcpy(saved.get(), screen::TextScreen(), screen::screen_bytes);
    ScrollLogoIn(logo.get());

    screen::SetDacRegister(3, 63, 63, 63);
    con::TextBackground(0);
    con::TextColor(8);
    for (int i = 0; i < entries; ++i)
        MarqueeEntry(first_row + i, captions[i], marquee_frames, caption_length);

    int item = 1;
    MarqueePulse pulse;
    std::uint8_t r, g, b;
    screen::GetDacRegister(1, r, g, b);
    // The pulse takes over from the green level register 1 has now.
    pulse.v = g;

    bool came_back = false;
    do {
        came_back = false;
        DrawCaption(item, 0, 3);
        if (content::CurrentOptions().flashing == 1) {
            do pulse.Step();
            while (!con::KeyPressed());
        } else {
            pulse.Still();
        }
        con::ReadKey();
        if (pc::ReadKeyboardPort() == key_down && item < entries) {
            // An arrow key queues two codes; this takes the second, so that it does not count as
            // another key.
            con::ReadKey();
            DrawCaption(item, 8, 0);
            ++item;
        }
        if (pc::ReadKeyboardPort() == key_up && item > 1) {
            con::ReadKey();
            DrawCaption(item, 8, 0);
            --item;
        }
        if (pc::ReadKeyboardPort() == key_tilde) {
            content::ShowOptionsDialog();
            came_back = true;
        }
        if (pc::ReadKeyboardPort() == key_enter) {
            RunEntry(item);
            // The Esc that ended the picture or the pages may still be in the keyboard port; the
            // flag keeps it from closing the gallery as well.
            came_back = true;
        }
    } while (!(pc::ReadKeyboardPort() == key_esc && !came_back));

    ScrollSavedIn(saved.get());
    screen::SetDacRegister(3, 0, 42, 42);
}

}  // namespace pictures

#include "effects/end_scroller.h"

#include <cstring>

#include "assets/scroller.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/graphics.h"
#include "screen/palette.h"

namespace effects {
namespace {

namespace con = screen::console;

constexpr int draw_row = 198;  // row 199 is never drawn, so each step leaves 198 blank again
constexpr int line_gap_steps = 2;
constexpr std::uint8_t esc_make_code = pc::keyboard::scan::esc;
constexpr int pause_ms = 1000;
constexpr std::uint8_t mode_320x200 = 19, mode_text = 3;
constexpr std::uint8_t retrace_mask = pc::vga::status_vertical_retrace;

struct State {
    int steps = 0;
} state;

GlyphFont LargeFont() {
    return {assets::scroller_font_large, assets::scroller_font_large_size};
}
GlyphFont SmallFont() {
    return {assets::scroller_font_small, assets::scroller_font_small_size};
}

void DiscardKeys() {
    while (con::KeyPressed()) con::ReadKey();
}

// Everything rises one row, the display gets the new picture; true when Esc ends the run.
bool ScrollStep(bool abortable) {
    std::uint8_t* v = screen::VirtualScreen();
    std::memmove(v, v + screen::graphics_width, screen::graphics_bytes - screen::graphics_width);
    screen::WaitRetrace(retrace_mask);
    screen::CopyScreen(screen::Target::virtual_screen, screen::Target::display);
    ++state.steps;
    return abortable && pc::ReadKeyboardPort() == esc_make_code;
}

// Lets every line rise through the screen; stops early when ScrollStep says so.
void ScrollText(bool abortable) {
    for (std::size_t i = 0; i < assets::scroll_text.size(); ++i) {
        bool large = assets::ScrollLineIsLarge(i + 1);
        GlyphFont font = large ? LargeFont() : SmallFont();
        int height = large ? assets::scroller_large_height : assets::scroller_small_height;
        for (int r = 0; r < height; ++r) {
            DrawGlyphRow(assets::scroll_text[i], font, r, draw_row);
            if (ScrollStep(abortable)) return;
        }
        for (int s = 0; s < line_gap_steps; ++s)
            if (ScrollStep(abortable)) return;
    }
}

}  // namespace

const std::uint8_t* FindGlyph(GlyphFont font, std::uint8_t code) {
    if (code < 32) return nullptr;
    std::size_t at = 0;
    while (at + 3 <= font.size) {
        const std::uint8_t* record = font.data + at;
        if (record[0] == code) return record;
        at += 3 + std::size_t(record[1]) * record[2];
    }
    return nullptr;
}

int DrawGlyphRow(std::string_view line, GlyphFont font, int r, int y) {
    int x = 0;
    for (char ch : line) {
        const std::uint8_t* g = FindGlyph(font, std::uint8_t(ch));
        if (!g) continue;
        int w = g[1], h = g[2];
        // A record cut short by the font's end draws nothing.
        if (std::size_t(g - font.data) + 3 + std::size_t(w) * h > font.size) continue;
        if (r < h) {
            for (int c = 0; c < w; ++c) {
                std::uint8_t pixel = g[3 + c * h + r];
                if (pixel) screen::PutPixel(x + c, y, pixel, screen::Target::virtual_screen);
            }
        }
        x += w;
    }
    return x;
}

void RunEndScroller(bool abortable) {
    state.steps = 0;
    screen::NewVirtualScreen();
    screen::ClearScreen(screen::Target::virtual_screen, 0);
    screen::SetVideoMode(mode_320x200);
    screen::SetPalette(assets::scroller_palette);

    ScrollText(abortable);

    DiscardKeys();
    screen::FreeVirtualScreen();
    con::Delay(pause_ms);
    screen::FadeOut();
    screen::SetVideoMode(mode_text);
    // Keys pressed during the pause and the fade were meant for the scroller too; left
    // pending, they would act on the screen it returns to.
    DiscardKeys();
}

int ScrollStepsTaken() {
    return state.steps;
}

void ResetEndScroller() {
    state = State{};
}

}  // namespace effects

// Compares a terminal pane, as tmux's capture-pane -e prints it, with a headless shot's
// NAME.screen: every cell of the 80x25 screen placed at LEFT,TOP, its character and both of its
// colours (a blank cell's foreground and a full block's background do not show).
//   orlek_pane_check PANE SCREEN COLUMNS ROWS LEFT TOP
// Exit 0 when they agree, 1 with the first differences when not, 2 on bad input.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "pc/code_pages.h"
#include "pc/vga.h"
#include "support/term_model.h"

namespace {

constexpr std::array<int, 16> text_colour_to_dac = {0,  1,  2,  3,  4,  5,  20, 7,
                                                    56, 57, 58, 59, 60, 61, 62, 63};

std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7)
        return std::fprintf(stderr, "usage: %s PANE SCREEN COLS ROWS LEFT TOP\n", argv[0]), 2;
    std::string pane = ReadAll(argv[1]), shot = ReadAll(argv[2]);
    if (shot.size() != pc::vga::text_screen_bytes + 768)
        return std::fprintf(stderr, "%s: not a screen\n", argv[2]), 2;
    int columns = std::stoi(argv[3]), rows = std::stoi(argv[4]);
    int left = std::stoi(argv[5]), top = std::stoi(argv[6]);
    term_model::Screen screen(columns, rows);
    screen.Feed(pane);
    auto dac = [&](int index) {
        auto up = [&](int k) {
            int v =
                static_cast<unsigned char>(shot[pc::vga::text_screen_bytes + index * 3 + k]) & 63;
            return std::uint32_t((v << 2) | (v >> 4));
        };
        return up(0) << 16 | up(1) << 8 | up(2);
    };
    int differing = 0;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < pc::vga::text_columns; ++c) {
            auto ch = static_cast<unsigned char>(shot[(r * pc::vga::text_columns + c) * 2]);
            auto attr = static_cast<unsigned char>(shot[(r * pc::vga::text_columns + c) * 2 + 1]);
            std::uint32_t fg = dac(text_colour_to_dac[attr & 15]);
            std::uint32_t bg = dac(text_colour_to_dac[(attr >> 4) & 7]);
            const term_model::Cell& got = screen.At(top + r, left + c);
            bool ok;
            if (got.ch == U' ')
                ok = (ch == 0 || ch == ' ' || ch == 255 || fg == bg) && got.bg == bg;
            else if (got.ch == frontend::term::full_block)
                ok = ch == 219 && got.fg == fg;
            else
                ok = got.ch == pc::code_page::cp437[ch] && got.fg == fg && got.bg == bg;
            if (!ok && ++differing <= (std::getenv("PANE_DIFFS") ? 2000 : 5))
                std::printf("cell %d,%d: U+%04X %06X on %06X, the shot has byte %d %06X on %06X\n",
                            c + 1, r + 1, unsigned(got.ch), got.fg, got.bg, ch, fg, bg);
        }
    if (!screen.unknown.empty()) std::printf("unknown sequences: %s\n", screen.unknown.c_str());
    if (differing) std::printf("%d cells differ\n", differing);
    return differing ? 1 : 0;
}

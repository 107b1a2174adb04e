// A small model of a terminal screen that understands what the terminal frontend sends and what
// tmux's capture-pane -e prints: cursor positioning (CUP, CUF), SGR with 24-bit colours,
// underline and resets, and UTF-8 characters. Tests replay output into it and read cells back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/term_cells.h"

namespace term_model {

using frontend::term::Cell;

// Replays terminal output into a grid of cells, so that a test can compare what a user would see.
// Feed splits the bytes into control sequences, line ends and characters; Sgr changes the current
// colours and underline, and Put stores a character with them at the cursor. Cursor and colours
// last from one Feed to the next, but a sequence cut in two between calls is not joined, so hand
// over whole sequences. Sequences the model cannot handle collect in `unknown`, while private ones
// and `J` are passed over silently.
struct Screen {
    int columns, rows;
    std::vector<Cell> cells;
    int row = 0, col = 0;
    std::uint32_t fg = 0xAAAAAA, bg = 0;  // the terminal's defaults, as a model sees them
    bool underline = false;
    std::string unknown;  // sequences the model did not understand

    Screen(int c, int r) : columns(c), rows(r), cells(std::size_t(c) * r) {}
    Cell& At(int r, int c) { return cells[std::size_t(r) * columns + c]; }

    void Sgr(const std::vector<int>& p) {
        if (p.empty()) {
            fg = 0xAAAAAA, bg = 0, underline = false;
            return;
        }
        for (std::size_t i = 0; i < p.size(); ++i) {
            int v = p[i];
            if (v == 0) {
                fg = 0xAAAAAA, bg = 0, underline = false;
            } else if (v == 4) {
                underline = true;
            } else if (v == 24) {
                underline = false;
            } else if (v == 39) {
                fg = 0xAAAAAA;
            } else if (v == 49) {
                bg = 0;
            } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
                // The colour takes five parameters: 38, 2, 255, 128, 0 gives a foreground of
                // 0xFF8000.
                std::uint32_t rgb = std::uint32_t(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4]);
                (v == 38 ? fg : bg) = rgb;
                // Skips the parts of the colour; read as codes of their own, a red of 4 would
                // switch underline on.
                i += 4;
            } else {
                unknown += "SGR " + std::to_string(v) + ";";
            }
        }
    }

    // Characters outside the grid are dropped. On 80 columns, writing at column 79 leaves `col` at
    // 80, so further characters vanish until something moves the cursor back.
    void Put(char32_t ch) {
        if (row >= 0 && row < rows && col >= 0 && col < columns)
            At(row, col) = {ch, fg, bg, underline};
        if (col < columns - 1)
            ++col;  // autowrap off: the last column keeps the cursor
        else
            col = columns;
    }

    void Feed(std::string_view s) {
        for (std::size_t i = 0; i < s.size();) {
            unsigned char b = static_cast<unsigned char>(s[i]);
            if (b == 0x1B && i + 1 < s.size() && s[i + 1] == '[') {
                std::size_t j = i + 2;
                while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E)) ++j;
                std::string params(s.substr(i + 2, j - i - 2));
                char final = j < s.size() ? s[j] : 0;
                std::vector<int> p;
                bool is_private = !params.empty() && (params[0] == '?' || params[0] == '>');
                std::size_t at = 0;
                // Empty fields count as 0: "1;;3" gives 1, 0, 3, and "5;" gives 5, 0 because the
                // loop still runs when `at` equals the size. Private sequences stay out, as
                // std::stoi would throw on their '?'.
                while (!is_private && at <= params.size() && !params.empty()) {
                    std::size_t end = params.find_first_of(";:", at);
                    if (end == std::string::npos) end = params.size();
                    p.push_back(end > at ? std::stoi(params.substr(at, end - at)) : 0);
                    at = end + 1;
                }
                if (final == 'm' && !is_private)
                    Sgr(p);
                else if (final == 'H')
                    row = (p.size() > 0 ? p[0] : 1) - 1, col = (p.size() > 1 ? p[1] : 1) - 1;
                else if (final == 'C')
                    col += p.empty() ? 1 : p[0];
                else if (!is_private && final != 'J')
                    unknown += std::string("CSI ") + params + final + ";";
                i = j + 1;
                continue;
            }
            if (b == '\n') {
                // A line feed alone also returns to column 0, so text whose lines end in a bare
                // '\n' starts at the left edge.
                ++row, col = 0, ++i;
                continue;
            }
            if (b == '\r') {
                col = 0, ++i;
                continue;
            }
            char32_t ch = b;
            int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
            // Keeps the payload bits of the lead byte: E2 96 88 has two extra bytes, the mask is
            // 0x0F, and 2, 0x16 and 8 join to U+2588.
            if (extra) ch = b & (0x3F >> extra);
            for (int k = 1; k <= extra && i + k < s.size(); ++k)
                ch = ch << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            Put(ch);
            i += 1 + extra;
        }
    }
};

}  // namespace term_model

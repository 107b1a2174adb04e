// Terminal cells: a character and its two 24-bit colours, and the escape sequences that bring a
// terminal from one grid of them to the next. Only changed cells are sent, and a blank cell's
// foreground and a full block's background are never a change: neither shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frontend::term {

inline constexpr char32_t blank = U' ', full_block = U'\u2588', upper_half = U'\u2580';

struct Cell {
    char32_t ch = blank;
    std::uint32_t fg = 0, bg = 0;  // 0xRRGGBB
    bool underline = false;
    bool operator==(const Cell&) const = default;
};

// Whether two cells look the same on the terminal.
bool SameLook(const Cell& a, const Cell& b);

// What the encoder believes the terminal's cursor and colours are; `known` false after the
// terminal was cleared or written to by someone else.
struct Pen {
    bool known = false;
    std::uint32_t fg = 0, bg = 0;
    bool underline = false;
    int row = -1, col = -1;  // where the next character lands, -1 unknown
};

// A grid of `columns` cells a row, placed with its top-left corner at terminal (left, top),
// both from 0.
struct Placement {
    int columns = 0, left = 0, top = 0;
};

// Appends to `out` what turns `before` into `after` (same size; an empty `before` draws every
// cell). With `rows`, only the rows it flags are compared: the others are the same in both.
// The terminal's autowrap must be off.
void EncodeChanges(const std::vector<Cell>& before, const std::vector<Cell>& after,
                   const Placement& at, Pen& pen, std::string& out,
                   const std::vector<bool>* rows = nullptr);

void AppendUtf8(char32_t ch, std::string& out);

}  // namespace frontend::term

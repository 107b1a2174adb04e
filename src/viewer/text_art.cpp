/*
 * Turns a byte stream into a canvas with a state machine. FeedTextArt hands each byte to the
 * handler of the current mode; a handler collects arguments, changes the cursor or colours, or
 * draws, and then sets the mode for the next byte. Drawing goes through CellAt, which enforces the
 * size limits and records the lowest row, while the cursor may move further without making rows.
 * StartTextArt must come first and FinishTextArt after the last byte; then TextArtPicture cuts the
 * canvas to the rows written.
 */
#include "viewer/text_art.h"

#include <algorithm>
#include <array>
#include <utility>

#include "ansi/music.h"
#include "viewer/draw.h"

namespace viewer {
namespace {

using Mode = TextArt::Mode;

constexpr std::uint8_t esc = 27, ctrl_l = 12, ctrl_n = 14, ctrl_v = 22, ctrl_y = 25;
// Larger numbers move nothing further; the cap keeps the sums inside an int.
constexpr int max_param = 1000000;
// Once the list is full a further ';' adds nothing, so later digits run on into the last number.
constexpr std::size_t max_params = 16;
constexpr int tab_width = 8;
// The attribute AVATAR's ^L clears to.
constexpr std::uint8_t avatar_clear_attr = 3;
// The longest PCBoard code we know (`@POS:nnnn@`) and a little more.
constexpr std::size_t max_pcb_code = 10;

// ANSI colour order (red before blue) to the PC's (blue before red).
constexpr std::uint8_t pc_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The 256 colours of xterm's `38;5;n`: the 16, a 6x6x6 cube, 24 greys.
Rgb Xterm256(int n) {
    // The low three bits change order and bit 3, brightness, is kept: n = 9 gives 4 | 8 = 12.
    if (n < 16) return VgaPalette()[std::size_t(pc_colour[n & 7] | (n & 8))];
    if (n < 232) {
        n -= 16;
        // The cube's levels are 0, 95, 135, 175, 215 and 255. For n = 208, 192 remains, which
        // splits into 5, 2, 0 and so gives 255, 135, 0.
        auto level = [](int v) { return std::uint8_t(v ? 55 + v * 40 : 0); };
        return {level(n / 36), level(n / 6 % 6), level(n % 6)};
    }
    // Runs from 8 at n = 232 to 238 at n = 255.
    auto grey = std::uint8_t(8 + (n - 232) * 10);
    return {grey, grey, grey};
}

int Width(const TextArt& a) {
    return a.canvas.width;
}

void Changed(TextArt& a) {
    ++a.changes;
}

// Forgets the rows written, so the picture's height starts over. The attribute, the saved cursor
// and the too_tall marks stay.
void ClearCanvas(TextArt& a) {
    a.canvas.cells.clear();
    a.last_row = -1;
    a.col = a.row = 0;
    Changed(a);
}

// The cell at the cursor's row, when that row exists or may be made.
Cell* CellAt(TextArt& a, int col, int row) {
    // Counts the cells of the whole canvas down to and including this row, so a wide canvas can
    // reach the cell limit before the row limit.
    const bool too_many_cells = std::size_t(row + 1) * std::size_t(Width(a)) > max_art_cells;
    if (row >= max_art_rows || too_many_cells) {
        a.too_tall = true;
        a.too_many_cells = a.too_many_cells || (row < max_art_rows && too_many_cells);
        return nullptr;
    }
    // Only rows handed out here count towards the picture's height; moving the cursor or erasing
    // does not lengthen it.
    a.last_row = std::max(a.last_row, row);
    return &a.canvas.At(col, row);
}

Cell CurrentCell(const TextArt& a, std::uint8_t ch) {
    Cell c;
    c.ch = ch;
    c.attr = a.attr;
    c.has_fg_rgb = a.has_fg_rgb;
    c.has_bg_rgb = a.has_bg_rgb;
    c.fg_rgb = a.fg_rgb;
    c.bg_rgb = a.bg_rgb;
    // Text and background swap their three colour bits, while bits 3 and 7 stay where they are:
    // 0x1E becomes 0x69. The exact colours swap along with their flags, so the two descriptions of
    // the cell still agree.
    if (a.inverse) {
        c.attr = std::uint8_t((a.attr & 0x88) | (a.attr & 0x07) << 4 | (a.attr & 0x70) >> 4);
        std::swap(c.has_fg_rgb, c.has_bg_rgb);
        std::swap(c.fg_rgb, c.bg_rgb);
    }
    return c;
}

// Blanks the columns from `from` up to but not including `to`, in the current colours. Rows
// outside the canvas are skipped, so erasing makes no new ones.
void Blank(TextArt& a, int row, int from, int to) {
    if (row < 0 || row >= a.canvas.Rows()) return;
    Cell blank = CurrentCell(a, ' ');
    for (int c = std::max(from, 0); c < std::min(to, Width(a)); ++c) a.canvas.At(c, row) = blank;
    Changed(a);
}

// The cursor advances even when there is no cell to write. It wraps at once after the last column:
// at width 80, a character in column 79 leaves it at column 0 of the next row.
void Put(TextArt& a, std::uint8_t ch) {
    Cell* cell = CellAt(a, a.col, a.row);
    if (cell) {
        if (a.insert) {
            // The row pointer is taken after CellAt, when the row exists. Copying from the right
            // end keeps overlapping cells intact, and the row's last cell falls off.
            Cell* row = &a.canvas.At(0, a.row);
            std::copy_backward(row + a.col, row + Width(a) - 1, row + Width(a));
            cell = &row[a.col];
        }
        *cell = CurrentCell(a, ch);
        Changed(a);
    }
    if (++a.col >= Width(a)) {
        a.col = 0;
        a.row = std::min(a.row + 1, max_art_rows);
    }
}

// The cursor may rest at max_art_rows, one below the last row that can be drawn; CellAt refuses
// that row and sets too_tall if something is written there.
void Down(TextArt& a, int n) {
    a.row = std::min(a.row + n, max_art_rows);
}

void GoTo(TextArt& a, int col, int row) {
    a.col = std::clamp(col, 0, Width(a) - 1);
    a.row = std::clamp(row, 0, max_art_rows);
}

// --- ANSI ---

int Param(const TextArt& a, std::size_t i, int otherwise) {
    // A missing number and a zero both take the default, so `ESC[A` and `ESC[0A` each move one
    // row.
    return i < a.params.size() && a.params[i] > 0 ? a.params[i] : otherwise;
}

// Applies the codes from left to right onto the attribute: bits 0-2 text colour, 3 bright, 4-6
// background, 7 blink or bright background. An empty list means a reset.
void Sgr(TextArt& a) {
    if (a.params.empty()) a.params.push_back(0);
    std::uint8_t& at = a.attr;
    for (std::size_t i = 0; i < a.params.size(); ++i) {
        int p = a.params[i];
        if (p == 0) {
            at = 0x07;
            a.inverse = a.has_fg_rgb = a.has_bg_rgb = false;
        } else if (p == 1) {
            at |= 0x08;
        } else if (p == 5 || p == 6) {
            at |= 0x80;
        } else if (p == 7) {
            a.inverse = true;
        } else if (p == 21 || p == 22) {
            at &= 0xF7;
        } else if (p == 25) {
            at &= 0x7F;
        } else if (p == 27) {
            a.inverse = false;
        } else if (p >= 30 && p <= 37) {
            // Bit 3 is left alone, so bold set earlier survives: 0x0F followed by code 31 gives
            // 0x0C. The exact colour is dropped, or it would remain beside the new one.
            at = std::uint8_t((at & 0xF8) | pc_colour[p - 30]);
            a.has_fg_rgb = false;
        } else if (p == 39) {
            at = std::uint8_t((at & 0xF8) | 7);
            a.has_fg_rgb = false;
        } else if (p >= 40 && p <= 47) {
            at = std::uint8_t((at & 0x8F) | pc_colour[p - 40] << 4);
            a.has_bg_rgb = false;
        } else if (p == 49) {
            at &= 0x8F;
            a.has_bg_rgb = false;
        } else if (p >= 90 && p <= 97) {
            // Unlike 30-37, these codes set the bright bit themselves.
            at = std::uint8_t((at & 0xF0) | 0x08 | pc_colour[p - 90]);
            a.has_fg_rgb = false;
        } else if (p >= 100 && p <= 107) {
            // A bright background uses bit 7, the same bit that codes 5 and 6 set and 25 clears.
            at = std::uint8_t((at & 0x0F) | 0x80 | pc_colour[p - 100] << 4);
            a.has_bg_rgb = false;
        } else if ((p == 38 || p == 48) && i + 1 < a.params.size()) {
            Rgb c;
            // The operands are skipped by moving i on; otherwise the 5 and 1 of `38;5;1` would be
            // read again as blink and bold.
            if (a.params[i + 1] == 5 && i + 2 < a.params.size()) {
                c = Xterm256(std::clamp(a.params[i + 2], 0, 255));
                i += 2;
            } else if (a.params[i + 1] == 2 && i + 4 < a.params.size()) {
                auto v = [&](std::size_t k) {
                    return std::uint8_t(std::clamp(a.params[k], 0, 255));
                };
                c = {v(i + 2), v(i + 3), v(i + 4)};
                i += 4;
            } else {
                // With an unknown or cut-off colour form it is unclear where the next code begins,
                // so the rest of the sequence is dropped.
                break;
            }
            if (p == 38) {
                // The attribute keeps the nearest of the 16 beside the exact colour, for the text
                // screen.
                at = std::uint8_t((at & 0xF0) | NearestVgaColour(c, 16));
                a.has_fg_rgb = true;
                a.fg_rgb = c;
            } else {
                // Only the first 8 colours are candidates, because a background has three bits
                // here and bit 7 is kept as it was.
                at = std::uint8_t((at & 0x8F) | NearestVgaColour(c, 8) << 4);
                a.has_bg_rgb = true;
                a.bg_rgb = c;
            }
        }
    }
}

// PabloDraw's `ESC[0;R;G;Bt` (background) and `ESC[1;R;G;Bt` (text colour).
void TrueColour(TextArt& a) {
    // The kind and three levels are all needed; a shorter sequence changes nothing.
    if (a.params.size() < 4) return;
    auto v = [&](std::size_t k) { return std::uint8_t(std::clamp(a.params[k], 0, 255)); };
    Rgb c{v(1), v(2), v(3)};
    if (a.params[0] == 1) {
        a.fg_rgb = c;
        a.has_fg_rgb = true;
        a.attr = std::uint8_t((a.attr & 0xF0) | NearestVgaColour(c, 16));
    } else if (a.params[0] == 0) {
        a.bg_rgb = c;
        a.has_bg_rgb = true;
        a.attr = std::uint8_t((a.attr & 0x8F) | NearestVgaColour(c, 8) << 4);
    }
}

// 2 and 3 drop all the rows and bring the cursor home; 0 and 1 overwrite existing cells and leave
// the cursor where it is.
void EraseDisplay(TextArt& a, int n) {
    if (n == 2 || n == 3) {
        ClearCanvas(a);
        return;
    }
    if (n == 0) {
        Blank(a, a.row, a.col, Width(a));
        for (int r = a.row + 1; r < a.canvas.Rows(); ++r) Blank(a, r, 0, Width(a));
    } else if (n == 1) {
        for (int r = 0; r < a.row; ++r) Blank(a, r, 0, Width(a));
        // The + 1 takes in the cursor's own cell, as Blank stops before its end column.
        Blank(a, a.row, 0, a.col + 1);
    }
}

// Shifts the part of the row from the cursor to the right edge by n cells and blanks the gap. A
// row not yet on the canvas has nothing to shift.
void ShiftRow(TextArt& a, int n, bool insert) {
    if (a.row >= a.canvas.Rows()) return;
    Cell* row = &a.canvas.At(0, a.row);
    const int w = Width(a);
    // At width 80 and column 70, a count of 20 becomes 10, which blanks all that is right of the
    // cursor and keeps the copies inside the row.
    n = std::min(n, w - a.col);
    if (insert) {
        // Source and target overlap, so a move to the right copies from the end and a move to the
        // left, below, from the start.
        std::copy_backward(row + a.col, row + w - n, row + w);
        std::fill(row + a.col, row + a.col + n, CurrentCell(a, ' '));
    } else {
        std::copy(row + a.col + n, row + w, row + a.col);
        std::fill(row + w - n, row + w, CurrentCell(a, ' '));
    }
    Changed(a);
}

void RunCsi(TextArt& a, std::uint8_t final) {
    // Set before the switch, so that `ESC[M` can replace it with music mode.
    a.mode = Mode::text;
    const int n = Param(a, 0, 1);
    if (a.csi_private) {
        // Mode sets and queries (`?7h`, `=7h`, `?25l`, ...) change nothing on a canvas.
        return;
    }
    switch (final) {
        case 'A':
            a.row = std::max(0, a.row - n);
            break;
        case 'B':
        case 'e':
            Down(a, n);
            break;
        case 'C':
        case 'a':
            a.col = std::min(Width(a) - 1, a.col + n);
            break;
        case 'D':
            a.col = std::max(0, a.col - n);
            break;
        case 'E':
            Down(a, n);
            a.col = 0;
            break;
        case 'F':
            a.row = std::max(0, a.row - n);
            a.col = 0;
            break;
        case 'G':
        case '`':
            GoTo(a, n - 1, a.row);
            break;
        case 'd':
            GoTo(a, a.col, n - 1);
            break;
        case 'H':
        case 'f':
            // The row comes first and both count from 1: `ESC[5;10H` goes to column 9, row 4.
            GoTo(a, Param(a, 1, 1) - 1, n - 1);
            break;
        case 'J':
            // Reads the raw number, since n has already turned a 0 into 1 and that would erase the
            // other side of the cursor.
            EraseDisplay(a, a.params.empty() ? 0 : a.params[0]);
            break;
        case 'K': {
            int k = a.params.empty() ? 0 : a.params[0];
            if (k == 0) Blank(a, a.row, a.col, Width(a));
            if (k == 1) Blank(a, a.row, 0, a.col + 1);
            if (k == 2) Blank(a, a.row, 0, Width(a));
            break;
        }
        case 'M':
            // ANSI music, as BBS terminals took it: `ESC[M` with no count.
            if (a.params.size() <= 1 && Param(a, 0, 0) == 0) {
                // Starts an empty tune; with a count above zero the sequence does nothing.
                a.music.clear();
                a.music_start = true;
                a.mode = Mode::music;
            }
            break;
        case '@':
            ShiftRow(a, n, true);
            break;
        case 'P':
            ShiftRow(a, n, false);
            break;
        case 'm':
            Sgr(a);
            break;
        case 's':
            // Only the position is saved, not the colours; without an earlier save, `u` goes to
            // the top left.
            a.saved_col = a.col;
            a.saved_row = a.row;
            break;
        case 'u':
            a.col = a.saved_col;
            a.row = a.saved_row;
            break;
        case 't':
            TrueColour(a);
            break;
        default:
            // `h`, `l` and every other final byte: understood, and nothing to draw.
            break;
    }
}

// Declared early because the handlers of broken or finished sequences pass the byte that ended
// them back to be read as text.
void TextByte(TextArt& a, std::uint8_t ch);

void CsiByte(TextArt& a, std::uint8_t ch) {
    if (ch >= '0' && ch <= '9') {
        if (a.params.empty()) a.params.push_back(0);
        int& p = a.params.back();
        // Capped after every digit, so the product stays near ten million at most, well inside an
        // int.
        p = std::min(max_param, p * 10 + (ch - '0'));
    } else if (ch == ';') {
        // A leading ';' stands for an empty first number: `;5` is read as 0 and 5.
        if (a.params.empty()) a.params.push_back(0);
        if (a.params.size() < max_params) a.params.push_back(0);
    } else if (ch == '?' || ch == '=' || ch == '>' || ch == '<') {
        // Any of these marks makes RunCsi ignore the whole sequence, whatever its final byte.
        a.csi_private = char(ch);
    } else if (ch >= 0x20 && ch <= 0x2F) {
        // Intermediate bytes: part of the sequence.
    } else if (ch >= 0x40 && ch <= 0x7E) {
        RunCsi(a, ch);
    } else {
        // Anything else ends a broken sequence and is read as itself.
        a.mode = Mode::text;
        TextByte(a, ch);
    }
}

// An empty tune is not reported, and without a listener the notes are simply dropped.
void EndMusic(TextArt& a) {
    if (!a.music.empty() && a.on_music) a.on_music(a.music);
    a.music.clear();
}

void MusicByte(TextArt& a, std::uint8_t ch) {
    if (ch >= 'a' && ch <= 'z') ch = std::uint8_t(ch - 'a' + 'A');
    if (ch == '\r') {
        // A carriage return ends the piece but not the mode, so notes on the next line form a new
        // piece. The line feed after it is skipped.
        a.music_start = false;
        EndMusic(a);
    } else if (ch == '\n') {
    } else if (ansi::IsAnsiMusicChar(ch)) {
        // The first letter may name foreground or background music, which is all one here.
        if (!(a.music_start && (ch == 'F' || ch == 'B'))) a.music += char(ch);
        a.music_start = false;
    } else {
        // Any other byte ends the music. The mode is restored first, because TextByte may choose a
        // new one; ^N is the plain terminator and is not drawn.
        EndMusic(a);
        a.mode = Mode::text;
        if (ch != ctrl_n) TextByte(a, ch);
    }
}

// --- AVATAR/0+ ---

int AvatarArgBytes(std::uint8_t code) {
    // The counts decide when FeedTextArt calls RunAvatarArgs, which indexes the arguments without
    // checking. A code added here needs its count to match what is read there; 0 means no
    // arguments are collected.
    switch (code) {
        case 8:
            return 2;
        case 10:
        case 11:
            return 5;
        case 12:
            return 3;
        case 13:
            return 4;
        case 25:
            return 1;  // the pattern's length; the pattern and its count follow
    }
    return 0;
}

// Both corners belong to the area. Cells are fetched through CellAt, so unlike Blank this can make
// new rows and raise the picture's height.
void FillArea(TextArt& a, int col0, int row0, int col1, int row1, Cell fill) {
    col0 = std::max(col0, 0);
    col1 = std::min(col1, Width(a) - 1);
    row1 = std::min(row1, max_art_rows - 1);
    for (int r = std::max(row0, 0); r <= row1; ++r)
        for (int c = col0; c <= col1; ++c)
            if (Cell* cell = CellAt(a, c, r)) *cell = fill;
    Changed(a);
}

// Moves the area's rows by `by` (negative: up), the rows it leaves blank.
void ScrollArea(TextArt& a, int n, int row0, int col0, int row1, int col1, bool up) {
    col0 = std::max(col0, 0);
    col1 = std::min(col1, Width(a) - 1);
    row0 = std::max(row0, 0);
    // Only rows that exist are moved; an area wholly below them is left alone.
    row1 = std::min(row1, a.canvas.Rows() - 1);
    if (col0 > col1 || row0 > row1) return;
    const int height = row1 - row0 + 1;
    // A count of 0, or one larger than the area, blanks all of it.
    if (n <= 0 || n > height) n = height;
    // Rows are visited so that each is read before it is overwritten: downwards when scrolling up,
    // upwards when scrolling down. Scrolling rows 2-5 up by 1 copies 3 to 2, 4 to 3 and 5 to 4,
    // then blanks 5.
    for (int i = 0; i < height; ++i) {
        int r = up ? row0 + i : row1 - i;
        int from = up ? r + n : r - n;
        bool inside = from >= row0 && from <= row1;
        for (int c = col0; c <= col1; ++c)
            a.canvas.At(c, r) = inside ? a.canvas.At(c, from) : CurrentCell(a, ' ');
    }
    Changed(a);
}

void RunAvatarArgs(TextArt& a) {
    const std::vector<std::uint8_t>& p = a.args;
    a.mode = Mode::text;
    switch (a.avatar_code) {
        case 8:
            // Row first, then column, both counted from 1.
            GoTo(a, p[1] - 1, p[0] - 1);
            break;
        case 10:
        case 11:
            // The bytes are the count, top, left, bottom and right; code 10 scrolls up, 11 down.
            ScrollArea(a, p[0], p[1] - 1, p[2] - 1, p[3] - 1, p[4] - 1, a.avatar_code == 10);
            break;
        case 12: {
            // The attribute is set before the fill cell is made, and it stays in force for the
            // text that follows.
            a.attr = p[0];
            Cell fill = CurrentCell(a, ' ');
            FillArea(a, a.col, a.row, a.col + p[2], a.row + p[1], fill);
            break;
        }
        case 13: {
            a.attr = p[0];
            Cell fill = CurrentCell(a, p[1]);
            FillArea(a, a.col, a.row, a.col + p[3], a.row + p[2], fill);
            break;
        }
        case 25:
            // Runs twice for this code. The length byte alone asks for that many bytes plus one
            // more, and args is kept, so the second time it holds length, pattern and count: 2,
            // 'a', 'b', 3 draws "ababab".
            if (p.size() == 1) {
                // Now the pattern and its count.
                a.args_left = p[0] + 1;
                a.mode = Mode::avatar_args;
                return;
            }
            for (int times = p.back(); times > 0 && !a.too_tall; --times)
                for (std::size_t i = 1; i + 1 < p.size(); ++i) Put(a, p[i]);
            break;
    }
}

void AvatarByte(TextArt& a, std::uint8_t code) {
    a.mode = Mode::text;
    // Insert mode lasts until one of these commands; it has to be cleared before the switch, where
    // code 9 turns it on.
    if ((code >= 2 && code <= 8) || (code >= 10 && code <= 14)) a.insert = false;
    switch (code) {
        case 1:
            a.mode = Mode::avatar_attr;
            return;
        case 2:
            a.attr |= 0x80;
            return;
        case 3:
            a.row = std::max(0, a.row - 1);
            return;
        case 4:
            Down(a, 1);
            return;
        case 5:
            a.col = std::max(0, a.col - 1);
            return;
        case 6:
            a.col = std::min(Width(a) - 1, a.col + 1);
            return;
        case 7:
            Blank(a, a.row, a.col, Width(a));
            return;
        case 9:
            a.insert = true;
            return;
        case 14:
            ShiftRow(a, 1, false);
            return;
    }
    // A code that takes no arguments and was not handled above is dropped, and the next byte is
    // text again.
    if (int bytes = AvatarArgBytes(code)) {
        a.avatar_code = code;
        a.args.clear();
        a.args_left = bytes;
        a.mode = Mode::avatar_args;
    }
}

// --- PCBoard ---

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Uses Put, not TextByte, so the '@' drawn here cannot open another code.
void PrintLiteral(TextArt& a, const std::string& s) {
    Put(a, '@');
    for (char c : s) Put(a, std::uint8_t(c));
}

void PcbByte(TextArt& a, std::uint8_t ch) {
    std::string& code = a.pcb;
    // Colour codes have no closing '@' and end at their second hex digit: `X1F` sets attribute
    // 0x1F. Any other character shows the text so far as typed, so `@X1G` draws "@X1" and then
    // reads G normally.
    if (!code.empty() && (code[0] == 'X' || code[0] == 'x')) {
        code += char(ch);
        if (Hex(code[code.size() - 1]) < 0) {
            a.mode = Mode::text;
            PrintLiteral(a, code.substr(0, code.size() - 1));
            TextByte(a, ch);
        } else if (code.size() == 3) {
            a.mode = Mode::text;
            a.attr = std::uint8_t(Hex(code[1]) << 4 | Hex(code[2]));
            a.has_fg_rgb = a.has_bg_rgb = a.inverse = false;
        }
        return;
    }
    if (ch == '@') {
        a.mode = Mode::text;
        if (code == "CLS") {
            ClearCanvas(a);
        } else if (code.rfind("POS:", 0) == 0 && code.size() > 4) {
            int col = 0;
            for (std::size_t i = 4; i < code.size(); ++i) col = col * 10 + (code[i] - '0');
            // The column counts from 1 and the row stays. The length limit leaves at most six
            // characters after the colon, so the sum cannot overflow.
            a.col = std::clamp(col - 1, 0, Width(a) - 1);
        } else if (code == "PAUSE") {
        } else {
            // An unknown word is drawn without its closing '@', which may itself open a code: in
            // `@ABC@X0F` the text "@ABC" appears and then the colour is set.
            PrintLiteral(a, code);
            a.mode = Mode::pcb_at;
            code.clear();
        }
        return;
    }
    bool fits = code.size() < max_pcb_code &&
                ((ch >= 'A' && ch <= 'Z') || (ch == 'x') || (ch == ':' && code == "POS") ||
                 (ch >= '0' && ch <= '9' && code.rfind("POS:", 0) == 0));
    if (fits) {
        code += char(ch);
        return;
    }
    // The byte that did not fit goes through TextByte, so a line end or ESC after a stray '@'
    // still works.
    a.mode = Mode::text;
    PrintLiteral(a, code);
    TextByte(a, ch);
}

// --- the state machine ---

void TextByte(TextArt& a, std::uint8_t ch) {
    switch (ch) {
        case '\r':
            a.col = 0;
            return;
        case '\n':
            Down(a, 1);
            return;
        case '\t':
            // Moves to the next multiple of 8, so 7 goes to 8 and 8 to 16, without writing the
            // cells between; the last column is the limit.
            a.col = std::min(Width(a) - 1, (a.col / tab_width + 1) * tab_width);
            return;
        case esc:
            a.mode = Mode::escape;
            return;
    }
    if (a.rules == TextRules::avatar) {
        if (ch == ctrl_l) {
            ClearCanvas(a);
            a.attr = avatar_clear_attr;
            a.insert = false;
            return;
        }
        if (ch == ctrl_y) {
            a.mode = Mode::repeat_char;
            return;
        }
        if (ch == ctrl_v) {
            a.mode = Mode::avatar;
            return;
        }
    }
    if (a.rules == TextRules::pcboard && ch == '@') {
        a.pcb.clear();
        a.mode = Mode::pcb_at;
        return;
    }
    // Whatever was not taken above, other control bytes included, is drawn as a character.
    Put(a, ch);
}

}  // namespace

void StartTextArt(TextArt& art, int width, TextRules rules) {
    // The reset below would wipe the listener, so it is set aside and put back; it may therefore
    // be set before starting.
    auto on_music = std::move(art.on_music);
    art = TextArt{};
    art.on_music = std::move(on_music);
    art.rules = rules;
    art.canvas.width = std::clamp(width, 1, max_art_columns);
}

void FeedTextArt(TextArt& a, std::uint8_t ch) {
    switch (a.mode) {
        case Mode::text:
            TextByte(a, ch);
            break;
        case Mode::escape:
            if (ch == '[') {
                a.params.clear();
                a.csi_private = 0;
                a.mode = Mode::csi;
            } else {
                // A lone ESC shows nothing; what follows is read as itself.
                a.mode = Mode::text;
                // In a run of ESC bytes the last one counts, so a '[' after it still opens a
                // sequence.
                if (ch != esc)
                    TextByte(a, ch);
                else
                    a.mode = Mode::escape;
            }
            break;
        case Mode::csi:
            // ESC abandons the unfinished sequence and begins another.
            if (ch == esc) {
                a.mode = Mode::escape;
            } else {
                CsiByte(a, ch);
            }
            break;
        case Mode::music:
            if (ch == esc) {
                // The tune is handed over before the mode changes, since the escape states do not
                // touch it.
                EndMusic(a);
                a.mode = Mode::escape;
            } else {
                MusicByte(a, ch);
            }
            break;
        case Mode::repeat_char:
            // avatar_code holds the character to repeat here, until the count arrives. The byte is
            // taken raw, even when it is a control code.
            a.avatar_code = ch;
            a.mode = Mode::repeat_count;
            break;
        case Mode::repeat_count:
            a.mode = Mode::text;
            // Stops once the canvas is full; further repeats would only move the cursor.
            for (int i = 0; i < ch && !a.too_tall; ++i) Put(a, a.avatar_code);
            break;
        case Mode::avatar:
            AvatarByte(a, ch);
            break;
        case Mode::avatar_attr:
            a.attr = ch;
            a.insert = false;
            // The new attribute replaces exact colours and inverse, which would otherwise still
            // alter the cells.
            a.has_fg_rgb = a.has_bg_rgb = a.inverse = false;
            a.mode = Mode::text;
            break;
        case Mode::avatar_args:
            a.args.push_back(ch);
            // RunAvatarArgs may set args_left again to ask for more bytes.
            if (--a.args_left <= 0) RunAvatarArgs(a);
            break;
        case Mode::pcb_at:
            PcbByte(a, ch);
            break;
    }
}

void FeedTextArt(TextArt& art, const std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) FeedTextArt(art, bytes[i]);
}

// An unclosed '@' code is drawn as the text it was, while unfinished escapes and AVATAR commands
// are dropped.
void FinishTextArt(TextArt& art) {
    if (art.mode == TextArt::Mode::music) EndMusic(art);
    if (art.mode == TextArt::Mode::pcb_at) {
        art.mode = TextArt::Mode::text;
        PrintLiteral(art, art.pcb);
    }
}

Canvas TextArtPicture(const TextArt& art) {
    // Copies only the canvas and last_row, the two members the moving overload reads.
    TextArt copy;
    copy.canvas = art.canvas;
    copy.last_row = art.last_row;
    return TextArtPicture(std::move(copy));
}

Canvas TextArtPicture(TextArt&& art) {
    Canvas c = std::move(art.canvas);
    // last_row is -1 when nothing was written, which still gives one row. The resize removes any
    // rows below the last one written, or adds blank cells if the canvas is shorter.
    const int rows = std::max(art.last_row + 1, 1);
    c.cells.resize(std::size_t(rows) * std::size_t(c.width));
    return c;
}

Canvas ReadTextArt(const std::vector<std::uint8_t>& bytes, int width, TextRules rules,
                   bool& too_tall) {
    TextArt art;
    StartTextArt(art, width, rules);
    FeedTextArt(art, bytes.data(), bytes.size());
    // Must come before the picture is taken, because it may still draw.
    FinishTextArt(art);
    too_tall = art.too_tall;
    return TextArtPicture(std::move(art));
}

}  // namespace viewer

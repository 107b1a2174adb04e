/*
 * Turns the difference between two grids of cells into terminal escape sequences, with as few
 * bytes as it easily can. EncodeChanges finds runs of changed cells, and for each one moves the
 * cursor, sets colours and appends the characters. Pen records the position and look the terminal
 * was left with, and carries over from call to call. It stays true only if the output reaches the
 * terminal complete and in order.
 */
#include "frontend/term_cells.h"

namespace frontend::term {
namespace {

// Jumping over this many unchanged cells costs no more than writing them again.
constexpr int max_rewritten_gap = 3;

// Colours and positions are sent thousands of times a second: no printf.
void AppendNumber(int n, std::string& out) {
    // Twelve bytes hold the sign and ten digits of a 32-bit int. Digits are filled in from the
    // end, and the do loop writes "0" for zero.
    char buf[12];
    char* end = buf + sizeof buf;
    char* p = end;
    // Negating as unsigned also works for the smallest int, whose positive value an int cannot
    // hold.
    unsigned v = n < 0 ? 0u - unsigned(n) : unsigned(n);
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (n < 0) *--p = '-';
    out.append(p, std::size_t(end - p));
}

// One parameter of a select-graphic-rendition sequence: a 24-bit colour after `lead` (38 for
// the foreground, 48 for the background).
void AppendColour(const char* lead, std::uint32_t rgb, std::string& out) {
    // With lead "38", 0xFF8000 gives "38;2;255;128;0".
    out += lead;
    out += ";2;";
    AppendNumber(int(rgb >> 16 & 0xFF), out);
    out += ';';
    AppendNumber(int(rgb >> 8 & 0xFF), out);
    out += ';';
    AppendNumber(int(rgb & 0xFF), out);
}

// Sets only the colours the cell shows (a blank keeps the pen's foreground, a full block its
// background), all of it in one sequence.
void SetPen(const Cell& c, Pen& pen, std::string& out) {
    // With an unknown pen the sequence starts with 0, which clears everything, so both colours
    // must follow, and underline only if it is on.
    const bool reset = !pen.known;
    const bool fg = reset || ((c.ch != blank || c.underline) && pen.fg != c.fg);
    const bool bg = reset || (c.ch != full_block && pen.bg != c.bg);
    const bool underline = reset ? c.underline : pen.underline != c.underline;
    if (!fg && !bg && !underline) return;
    const std::size_t start = out.size();
    out += "\x1b[";
    auto separate = [&] {
        // The first two characters are the escape and the bracket; a semicolon is due only once a
        // parameter follows them.
        if (out.size() > start + 2) out += ';';
    };
    if (reset) out += '0';
    // The pen takes a colour only when it is sent, so a skipped one still counts as different for
    // the next cell that shows it.
    if (fg) separate(), AppendColour("38", pen.fg = c.fg, out);
    if (bg) separate(), AppendColour("48", pen.bg = c.bg, out);
    if (underline) separate(), out += c.underline ? "4" : "24";
    out += 'm';
    pen.known = true;
    pen.underline = c.underline;
}

void MoveTo(int row, int col, Pen& pen, std::string& out) {
    if (pen.row == row && pen.col == col) return;
    out += "\x1b[";
    // Going right within a row takes the short relative form: column 10 to 14 is "4C". Everything
    // else is absolute and counts from 1, so row 0, column 0 is "1;1H". A negative pen column
    // rules out the relative form.
    if (pen.row == row && pen.col >= 0 && pen.col < col) {
        AppendNumber(col - pen.col, out);
        out += 'C';
    } else {
        AppendNumber(row + 1, out);
        out += ';';
        AppendNumber(col + 1, out);
        out += 'H';
    }
    pen.row = row;
    pen.col = col;
}

bool PenFits(const Cell& c, const Pen& pen) {
    return pen.known && pen.underline == c.underline && (c.ch == blank || pen.fg == c.fg) &&
           (c.ch == full_block || pen.bg == c.bg);
}

}  // namespace

// Ignores colours that cannot be seen: the foreground of a blank without underline, and the
// background of a full block.
bool SameLook(const Cell& a, const Cell& b) {
    if (a.ch != b.ch || a.underline != b.underline) return false;
    if (a.ch != blank || a.underline) {
        if (a.fg != b.fg) return false;
    }
    return a.ch == full_block || a.bg == b.bg;
}

// The lead byte tells the length and each further byte carries six bits: U+2588 becomes E2 96 88.
void AppendUtf8(char32_t ch, std::string& out) {
    if (ch < 0x80) {
        out += char(ch);
    } else if (ch < 0x800) {
        out += char(0xC0 | ch >> 6);
        out += char(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += char(0xE0 | ch >> 12);
        out += char(0x80 | (ch >> 6 & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    } else {
        out += char(0xF0 | ch >> 18);
        out += char(0x80 | (ch >> 12 & 0x3F));
        out += char(0x80 | (ch >> 6 & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    }
}

void EncodeChanges(const std::vector<Cell>& before, const std::vector<Cell>& after,
                   const Placement& at, Pen& pen, std::string& out,
                   const std::vector<bool>* changed_rows) {
    if (at.columns <= 0) return;
    // Grids of different size cannot be compared cell by cell, so everything is written and
    // changed_rows is ignored.
    const bool all = before.size() != after.size();
    const int rows = int(after.size()) / at.columns;
    auto changed = [&](int i) { return all || !SameLook(before[i], after[i]); };
    for (int r = 0; r < rows; ++r) {
        // Unmarked rows, and rows past the end of the list, are skipped without comparing; the
        // caller must mark every row that differs.
        if (!all && changed_rows && (std::size_t(r) >= changed_rows->size() || !(*changed_rows)[r]))
            continue;
        const int row_start = r * at.columns;
        int c = 0;
        while (c < at.columns) {
            if (!changed(row_start + c)) {
                ++c;
                continue;
            }
            MoveTo(at.top + r, at.left + c, pen, out);
            // Write the run of changes, and short gaps of unchanged cells inside it when the
            // pen already fits them.
            while (c < at.columns) {
                const Cell& cell = after[row_start + c];
                if (!changed(row_start + c)) {
                    // Three unchanged cells that fit the pen, followed by a change, are rewritten.
                    // With four, or if the row ends or a cell does not fit, the run stops and the
                    // outer loop moves the cursor to the next change.
                    int gap = 0;
                    while (c + gap < at.columns && !changed(row_start + c + gap) &&
                           PenFits(after[row_start + c + gap], pen))
                        ++gap;
                    bool resumes = c + gap < at.columns && changed(row_start + c + gap);
                    if (!resumes || gap > max_rewritten_gap) break;
                }
                SetPen(cell, pen, out);
                AppendUtf8(cell.ch, out);
                // Counts on each character advancing the cursor by one column.
                ++pen.col;
                ++c;
            }
        }
    }
}

}  // namespace frontend::term

#include "frontend/term_cells.h"

namespace frontend::term {
namespace {

// Jumping over this many unchanged cells costs no more than writing them again.
constexpr int max_rewritten_gap = 3;

// Colours and positions are sent thousands of times a second: no printf.
void AppendNumber(int n, std::string& out) {
    char buf[12];
    char* end = buf + sizeof buf;
    char* p = end;
    unsigned v = n < 0 ? 0u - unsigned(n) : unsigned(n);
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (n < 0) *--p = '-';
    out.append(p, std::size_t(end - p));
}

void AppendColour(const char* lead, std::uint32_t rgb, std::string& out) {
    out += lead;
    AppendNumber(int(rgb >> 16 & 0xFF), out);
    out += ';';
    AppendNumber(int(rgb >> 8 & 0xFF), out);
    out += ';';
    AppendNumber(int(rgb & 0xFF), out);
    out += 'm';
}

// Sets only the colours the cell shows: a blank keeps the pen's foreground, a full block its
// background.
void SetPen(const Cell& c, Pen& pen, std::string& out) {
    bool fg_shows = c.ch != blank || c.underline;
    bool bg_shows = c.ch != full_block;
    if (!pen.known) {
        out += "\x1b[0m";
        pen.known = true;
        pen.underline = false;
        AppendColour("\x1b[38;2;", pen.fg = c.fg, out);
        AppendColour("\x1b[48;2;", pen.bg = c.bg, out);
    }
    if (fg_shows && pen.fg != c.fg) AppendColour("\x1b[38;2;", pen.fg = c.fg, out);
    if (bg_shows && pen.bg != c.bg) AppendColour("\x1b[48;2;", pen.bg = c.bg, out);
    if (pen.underline != c.underline) out += (pen.underline = c.underline) ? "\x1b[4m" : "\x1b[24m";
}

void MoveTo(int row, int col, Pen& pen, std::string& out) {
    if (pen.row == row && pen.col == col) return;
    out += "\x1b[";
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

bool SameLook(const Cell& a, const Cell& b) {
    if (a.ch != b.ch || a.underline != b.underline) return false;
    if (a.ch != blank || a.underline) {
        if (a.fg != b.fg) return false;
    }
    return a.ch == full_block || a.bg == b.bg;
}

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
    const bool all = before.size() != after.size();
    const int rows = int(after.size()) / at.columns;
    auto changed = [&](int i) { return all || !SameLook(before[i], after[i]); };
    for (int r = 0; r < rows; ++r) {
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
                    int gap = 0;
                    while (c + gap < at.columns && !changed(row_start + c + gap) &&
                           PenFits(after[row_start + c + gap], pen))
                        ++gap;
                    bool resumes = c + gap < at.columns && changed(row_start + c + gap);
                    if (!resumes || gap > max_rewritten_gap) break;
                }
                SetPen(cell, pen, out);
                AppendUtf8(cell.ch, out);
                ++pen.col;
                ++c;
            }
        }
    }
}

}  // namespace frontend::term

// Packs an 80x25 screen of cells into the crunched form that screen::DecodeCrunched reads.
//
// The result decodes to exactly the given cells over a destination of zero bytes. Code 24
// (next row) is used only to skip cells that are zero, because it leaves the skipped cells as
// they were: the screens using it must be decoded onto a cleared screen or buffer. Every
// caller of ours does that (a fresh mode set for the title, a zeroed screen for the section
// and viewer frames, a zeroed buffer for the gallery logo).
#pragma once

#include <cstdint>
#include <vector>

#include "screen/crunched.h"
#include "screen_source.h"

namespace screens {

inline int AttributeCost(std::uint8_t from, std::uint8_t to) {
    return ((from & 0x0F) != (to & 0x0F)) + ((from & 0x70) != (to & 0x70)) +
           ((from & 0x80) != (to & 0x80));
}

inline std::vector<std::uint8_t> Crunch(const Screen& cells) {
    std::vector<std::uint8_t> out;
    const int total = columns * rows;
    int last = total - 1;
    while (last >= 0 && cells[last] == Cell{}) --last;

    std::uint8_t attr = 0;
    int row_start = 0;  // row in which the current row began, for code 24
    int pos = 0;
    while (pos <= last) {
        const int row = pos / columns;
        const int row_end = (row + 1) * columns;
        int zeros = 0;
        while (pos + zeros < row_end && cells[pos + zeros] == Cell{}) ++zeros;
        if (pos + zeros == row_end) {
            // The rest of the row is undrawn: step to the next row with code 24 unless
            // writing the zero cells out is cheaper (when the row start lags far behind
            // after rows that were filled without a code 24).
            const int skip_cost = row + 1 - row_start;
            const int write_cost = AttributeCost(attr, 0) + 3 * ((zeros + 255) / 256);
            if (skip_cost <= write_cost) {
                out.insert(out.end(), skip_cost, screen::crunch_next_row);
                row_start = row + 1;
                pos = row_end;
                continue;
            }
        }

        const Cell cell = cells[pos];
        if ((attr & 0x0F) != (cell.attr & 0x0F)) out.push_back(cell.attr & 0x0F);
        if ((attr & 0x70) != (cell.attr & 0x70))
            out.push_back(screen::crunch_first_background + ((cell.attr >> 4) & 7));
        if ((attr & 0x80) != (cell.attr & 0x80)) out.push_back(screen::crunch_blink);
        attr = cell.attr;

        int run = 1;
        while (run < 256 && pos + run < total && cells[pos + run] == cell) ++run;
        if (cell.ch < screen::crunch_first_char) {
            // Control bytes can only be stored through a character run.
            out.insert(out.end(), {screen::crunch_char_run, std::uint8_t(run - 1), cell.ch});
        } else if (cell.ch == ' ' && run >= 3) {
            out.insert(out.end(), {screen::crunch_space_run, std::uint8_t(run - 1)});
        } else if (run >= 4) {
            out.insert(out.end(), {screen::crunch_char_run, std::uint8_t(run - 1), cell.ch});
        } else {
            run = 1;
            out.push_back(cell.ch);
        }
        pos += run;
    }
    return out;
}

}  // namespace screens

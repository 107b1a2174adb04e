#include "screen/crunched.h"

namespace screen {

namespace {

// Offsets at or past the end of the text area all mean "off the screen". Clamping them keeps
// the arithmetic small on long hostile data; it changes nothing, because the cursor only
// comes back from off the screen through code 24, which starts from the row start, and a row
// start off the screen can only move further down.
int Clamp(int offset) {
    return offset < text_screen_bytes ? offset : text_screen_bytes;
}

struct Decoder {
    std::uint8_t* destination;
    std::uint8_t attribute = 0;  // black on black
    int cell = 0;                // byte offset of the next cell
    int row_start = 0;           // byte offset of the cell where the current row began

    // Cells that fall below row 25 are dropped: the destination is exactly one screen, and
    // a screen that runs on past its end is damaged data, not a reason to touch the bytes
    // after the buffer.
    void Put(std::uint8_t character, int count) {
        for (int i = 0; i < count && cell < text_screen_bytes; ++i) {
            destination[cell] = character;
            destination[cell + 1] = attribute;
            cell += 2;
        }
    }
};

}  // namespace

void DecodeCrunched(const std::uint8_t* source, std::uint8_t* destination, int length) {
    Decoder d{destination};
    int pos = 0;
    while (pos < length) {
        const std::uint8_t code = source[pos++];
        if (code >= crunch_first_char) {
            d.Put(code, 1);
        } else if (code <= crunch_last_colour) {
            d.attribute = static_cast<std::uint8_t>((d.attribute & 0xF0) | code);
        } else if (code <= crunch_last_background) {
            const int background = code - crunch_first_background;
            d.attribute = static_cast<std::uint8_t>((d.attribute & 0x8F) | (background << 4));
        } else if (code == crunch_next_row) {
            d.row_start = Clamp(d.row_start + text_row_bytes);
            d.cell = d.row_start;
        } else if (code == crunch_space_run) {
            // A run whose count byte lies past the end of the data ends the screen.
            if (pos >= length) break;
            d.Put(' ', source[pos++] + 1);
        } else if (code == crunch_char_run) {
            if (length - pos < 2) break;
            const int count = source[pos] + 1;
            d.Put(source[pos + 1], count);
            pos += 2;
        } else if (code == crunch_blink) {
            d.attribute ^= 0x80;
        }
        // 28..31: nothing.
    }
}

}  // namespace screen

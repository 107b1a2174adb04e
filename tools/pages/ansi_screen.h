// A minimal ANSI interpreter that turns an ANSI art file into a 4000-byte text screen
// (80x25 cells of character, attribute). It knows what our art files use, as an ANSI editor
// saves them: SGR colours, bold as bright, blink, the relative cursor moves (up, down, forward,
// back), cursor positioning, CR, LF and the wrap at column 80, and the end-of-file byte with the
// SAUCE record after it. The page files are build input, so anything else is simply skipped.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pages {

constexpr int screen_cols = 80;
constexpr int screen_rows = 25;
constexpr int screen_bytes = screen_cols * screen_rows * 2;
using Screen = std::array<std::uint8_t, screen_bytes>;

// ANSI numbers its colours black, red, green, yellow, blue, magenta, cyan, white; the PC
// attribute bits run black, blue, green, cyan, red, magenta, brown, grey: red and blue swap.
constexpr std::uint8_t pc_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A blank cell of an untouched screen: a space in light grey on black.
constexpr std::uint8_t blank_char = 0x20;
constexpr std::uint8_t blank_attr = 0x07;

// Editors append a SAUCE record after this byte; the art ends here.
constexpr char end_of_file = 0x1a;

constexpr std::size_t sauce_bytes = 128;
constexpr std::size_t sauce_comment_line_bytes = 64;

// The fields of a SAUCE record the page builder looks at; strings without their padding.
struct Sauce {
    std::string title, author, group, date;
    int width = 0;  // TInfo1 of character art: the columns; 0 when not given
};

inline std::string SauceField(std::string_view record, std::size_t at, std::size_t n) {
    std::string s(record.substr(at, n));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// The art of a saved file: what comes before the end-of-file byte, or before the comment
// block and the SAUCE record when an editor wrote them without that byte. Fills `sauce` when
// the file carries a record.
inline std::string_view ArtOf(std::string_view file, Sauce* sauce = nullptr) {
    std::string_view art = file;
    if (file.size() >= sauce_bytes && file.substr(file.size() - sauce_bytes, 7) == "SAUCE00") {
        const std::string_view r = file.substr(file.size() - sauce_bytes);
        art = file.substr(0, file.size() - sauce_bytes);
        const std::size_t lines = static_cast<std::uint8_t>(r[104]);
        const std::size_t block = 5 + lines * sauce_comment_line_bytes;
        if (lines > 0 && art.size() >= block && art.substr(art.size() - block, 5) == "COMNT")
            art.remove_suffix(block);
        if (sauce) {
            sauce->title = SauceField(r, 7, 35);
            sauce->author = SauceField(r, 42, 20);
            sauce->group = SauceField(r, 62, 20);
            sauce->date = SauceField(r, 82, 8);
            sauce->width = r[94] == 1 ? static_cast<std::uint8_t>(r[96]) |
                                            static_cast<std::uint8_t>(r[97]) << 8
                                      : 0;
        }
    }
    const std::size_t eof = art.find(end_of_file);
    return eof == std::string_view::npos ? art : art.substr(0, eof);
}

struct Pen {
    int fg = 7;  // ANSI colour numbers, 0..7
    int bg = 0;
    bool bold = false;
    bool blink = false;

    std::uint8_t attribute() const {
        return static_cast<std::uint8_t>((blink ? 0x80 : 0) | pc_colour[bg] << 4 | (bold ? 8 : 0) |
                                         pc_colour[fg]);
    }
};

inline void ApplySgr(Pen& pen, const std::vector<int>& params) {
    if (params.empty()) pen = Pen{};
    for (int p : params) {
        if (p == 0)
            pen = Pen{};
        else if (p == 1)
            pen.bold = true;
        else if (p == 5)
            pen.blink = true;
        else if (p == 22)
            pen.bold = false;
        else if (p == 25)
            pen.blink = false;
        else if (p >= 30 && p <= 37)
            pen.fg = p - 30;
        else if (p >= 40 && p <= 47)
            pen.bg = p - 40;
    }
}

inline Screen AnsiToScreen(std::string_view file) {
    const std::string_view src = ArtOf(file);
    Screen screen;
    for (int i = 0; i < screen_bytes; i += 2) {
        screen[i] = blank_char;
        screen[i + 1] = blank_attr;
    }
    Pen pen;
    int col = 0;
    int row = 0;
    std::size_t i = 0;
    while (i < src.size()) {
        const auto ch = static_cast<std::uint8_t>(src[i++]);
        if (ch == 27 && i < src.size() && src[i] == '[') {
            ++i;
            std::vector<int> params;
            int value = -1;  // -1: no digits seen for this parameter
            while (i < src.size() && ((src[i] >= '0' && src[i] <= '9') || src[i] == ';')) {
                if (src[i] == ';') {
                    params.push_back(value < 0 ? 0 : value);
                    value = -1;
                } else {
                    value = (value < 0 ? 0 : value * 10) + (src[i] - '0');
                }
                ++i;
            }
            if (value >= 0) params.push_back(value);
            if (i >= src.size()) break;
            const char final = src[i++];
            const int n = params.empty() || params[0] == 0 ? 1 : params[0];
            if (final == 'm') {
                ApplySgr(pen, params);
            } else if (final == 'C') {
                col = std::min(col + n, screen_cols - 1);
            } else if (final == 'D') {
                col = std::max(col - n, 0);
            } else if (final == 'A') {
                row = std::max(row - n, 0);
            } else if (final == 'B') {
                row = std::min(row + n, screen_rows - 1);
            } else if (final == 'H' || final == 'f') {
                const int c = params.size() > 1 && params[1] > 0 ? params[1] : 1;
                row = std::min(n, screen_rows) - 1;
                col = std::min(c, screen_cols) - 1;
            }
            continue;
        }
        if (ch == '\r') {
            col = 0;
        } else if (ch == '\n') {
            ++row;
        } else {
            if (row < screen_rows) {
                const int at = (row * screen_cols + col) * 2;
                screen[at] = ch;
                screen[at + 1] = pen.attribute();
            }
            if (++col == screen_cols) {
                col = 0;
                ++row;
            }
        }
    }
    return screen;
}

}  // namespace pages

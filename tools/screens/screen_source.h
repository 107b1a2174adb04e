// The editable source form of a stored text screen, and its reading into 80x25 cells.
//
// A screen source is a UTF-8 text file:
//   lines starting with ';' before the first section are comments;
//   "@text" and then 25 lines: the characters, written as the Unicode forms of the CP437
//     glyphs (█ ▀ ▄ ▌ ▐ ░ ▒ ▓ ─ │ ...), at most 80 a line;
//   "@fg" and then 25 lines: one text colour per cell as a hex digit 0-f; a blank repeats the
//     colour of the cell before it (in reading order);
//   "@bg" and then 25 lines: one background per cell, 0-7, or 8-f for background 0-7 with the
//     blink bit; a blank is background 0.
// Short lines are padded with blanks. A cell after the last non-blank character of its text
// line whose background is 0 is left undrawn: it becomes the zero cell, which the crunched
// form can skip. A blank that is drawn takes the text colour and blink of the last drawn cell,
// since neither shows on a blank and keeping them costs no colour codes.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pc/code_pages.h"

namespace screens {

struct Cell {
    std::uint8_t ch = 0;
    std::uint8_t attr = 0;
    bool operator==(const Cell&) const = default;
};

constexpr int columns = 80;
constexpr int rows = 25;
using Screen = std::array<Cell, columns * rows>;

inline std::optional<std::uint8_t> Cp437FromUnicode(char32_t u) {
    if (u == U' ') return 32;
    for (int i = 0; i < 256; ++i)
        if (pc::code_page::cp437[i] == u) return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

// Decodes UTF-8; returns false on a malformed sequence.
inline bool DecodeUtf8(const std::string& s, std::vector<char32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || s.size() - i <= static_cast<std::size_t>(extra)) return false;
        char32_t u = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c >> 6) != 2) return false;
            u = (u << 6) | (c & 0x3F);
        }
        out.push_back(u);
        i += extra + 1;
    }
    return true;
}

inline int HexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
    return -1;
}

// Parses a screen source; on failure returns nullopt and says why in `error`.
inline std::optional<Screen> ParseScreenSource(const std::string& text, std::string& error) {
    std::vector<std::vector<char32_t>> layer[3];  // text, fg, bg
    int current = -1;
    std::istringstream in(text);
    std::string line;
    int line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "@text" || line == "@fg" || line == "@bg") {
            current = line == "@text" ? 0 : line == "@fg" ? 1 : 2;
            if (!layer[current].empty()) {
                error = "line " + std::to_string(line_no) + ": layer given twice";
                return std::nullopt;
            }
            continue;
        }
        if (current < 0) {
            if (line.empty() || line[0] == ';') continue;
            error = "line " + std::to_string(line_no) + ": text before the first layer";
            return std::nullopt;
        }
        std::vector<char32_t> chars;
        if (!DecodeUtf8(line, chars) || chars.size() > columns) {
            error = "line " + std::to_string(line_no) + ": bad UTF-8 or longer than 80";
            return std::nullopt;
        }
        if (layer[current].size() == rows) {
            if (line.empty()) continue;
            error = "line " + std::to_string(line_no) + ": more than 25 lines in a layer";
            return std::nullopt;
        }
        chars.resize(columns, U' ');
        layer[current].push_back(chars);
    }
    for (auto& l : layer) l.resize(rows, std::vector<char32_t>(columns, U' '));

    Screen screen{};
    int fg = 7;
    std::uint8_t last_drawn = 0;
    for (int r = 0; r < rows; ++r) {
        int last_char = -1;
        for (int c = 0; c < columns; ++c)
            if (layer[0][r][c] != U' ') last_char = c;
        for (int c = 0; c < columns; ++c) {
            const char32_t t = layer[0][r][c];
            const auto ch = Cp437FromUnicode(t);
            const int f = layer[1][r][c] == U' ' ? fg : HexDigit(layer[1][r][c]);
            const int b = layer[2][r][c] == U' ' ? 0 : HexDigit(layer[2][r][c]);
            const std::string where =
                "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1);
            if (!ch) {
                error = where + ": no CP437 character for U+" + std::to_string(t);
                return std::nullopt;
            }
            if (f < 0 || b < 0) {
                error = where + ": bad colour digit";
                return std::nullopt;
            }
            fg = f;
            Cell& cell = screen[r * columns + c];
            if (c > last_char && b == 0) continue;  // undrawn
            const std::uint8_t attr =
                static_cast<std::uint8_t>(f | (b & 7) << 4 | (b & 8 ? 0x80 : 0));
            if (*ch == ' ')
                cell = {32, static_cast<std::uint8_t>((attr & 0x70) | (last_drawn & 0x8F))};
            else
                cell = {*ch, attr};
            last_drawn = cell.attr;
        }
    }
    return screen;
}

inline std::optional<Screen> LoadScreenSource(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseScreenSource(ss.str(), error);
}

}  // namespace screens

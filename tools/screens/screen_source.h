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

namespace screens {

struct Cell {
    std::uint8_t ch = 0;
    std::uint8_t attr = 0;
    bool operator==(const Cell&) const = default;
};

constexpr int columns = 80;
constexpr int rows = 25;
using Screen = std::array<Cell, columns * rows>;

// Unicode code point of each CP437 character; 0..31 use the glyphs the VGA font shows.
inline constexpr char32_t cp437_unicode[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

inline std::optional<std::uint8_t> Cp437FromUnicode(char32_t u) {
    if (u == U' ') return 32;
    for (int i = 0; i < 256; ++i)
        if (cp437_unicode[i] == u) return static_cast<std::uint8_t>(i);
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

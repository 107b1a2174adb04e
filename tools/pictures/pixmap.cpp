/*
 * Parses the text form of a picture into an Indexed and rejects input that breaks the format.
 * ReadPixmapFile loads the text and hands it to ReadPixmap, which takes one line at a time from a
 * Reader and picks a handler by the line's first word. The handlers fill a shared Sheet, so order
 * matters: the size comes before the layers, and a colour before the rows that use it. Layers
 * paint over each other in the order they appear. Errors leave as PixmapError, and the file reader
 * puts the path in front of the message.
 */
#include "pixmap.h"

#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

namespace pictures {

namespace {

// Walks the text without copying it, so the text must outlive the reader and the lines it hands
// out. line is raised as each line is read, so Fail names the line read last, counting from 1.
struct Reader {
    std::string_view text;
    std::size_t at = 0;
    int line = 0;

    bool Next(std::string_view& out) {
        if (at >= text.size()) return false;
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        out = text.substr(at, end - at);
        if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
        // Steps past the newline. After a last line without one, at becomes size + 1, which is why
        // the test for the end uses >=.
        at = end + 1;
        ++line;
        return true;
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw PixmapError("line " + std::to_string(line) + ": " + what);
    }
};

bool Blank(std::string_view s) {
    return s.find_first_not_of(" \t") == std::string_view::npos;
}

struct Layer {
    int x = 0, y = 0, scale = 1, w = 0, h = 0;
    int clear = -1;  // the character that paints nothing, or -1
};

Layer ParseLayer(const Reader& r, std::istringstream& words) {
    Layer l;
    std::string clear;
    if (!(words >> l.x >> l.y >> l.scale >> l.w >> l.h)) r.Fail("layer needs X Y SCALE W H");
    if (words >> clear) {
        if (clear.size() != 1) r.Fail("the clear character is one character");
        // Goes through unsigned char, as the cells in ReadLayer do, so that characters above 127
        // compare equal and none can match the -1 that means no clear character.
        l.clear = static_cast<unsigned char>(clear[0]);
    }
    if (l.scale < 1 || l.w < 1 || l.h < 1) r.Fail("layer sizes must be positive");
    return l;
}

// What the reader has so far: the picture, the character of each palette entry, and which
// pixels some layer has painted.
struct Sheet {
    Indexed picture;
    std::array<int, 256> index;  // palette entry of each character, or -1
    int colours = 0;
    std::vector<bool> painted;
};

void ReadSize(const Reader& r, std::istringstream& words, Sheet& s) {
    Indexed& p = s.picture;
    if (!(words >> p.width >> p.height) || p.width < 1 || p.height < 1 || p.width > 4096 ||
        p.height > 4096)
        r.Fail("size needs a width and a height");
    p.pixels.assign(std::size_t(p.width) * p.height, 0);
    s.painted.assign(p.pixels.size(), false);
}

void ReadColour(const Reader& r, std::istringstream& words, Sheet& s) {
    std::string ch, hex;
    if (!(words >> ch >> hex) || ch.size() != 1 || hex.size() != 6 ||
        hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        r.Fail("colour needs a character and RRGGBB");
    const auto c = static_cast<unsigned char>(ch[0]);
    if (s.index[c] >= 0) r.Fail("colour '" + ch + "' is named twice");
    if (s.colours == 256) r.Fail("more than 256 colours");
    // The digits were checked above, so stoi cannot throw here. FF8000 splits into 255, 128 and 0.
    const int v = std::stoi(hex, nullptr, 16);
    s.picture.palette[std::size_t(s.colours)] = {std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                                                 std::uint8_t(v)};
    s.index[c] = s.colours++;
}

// Writes without a bounds check and relies on ReadLayer having tested the layer's rectangle first.
// With x = 10 and scale 4, column 3 covers pixels 22 to 25.
void PaintCell(const Layer& l, int row, int col, int entry, Sheet& s) {
    for (int dy = 0; dy < l.scale; ++dy)
        for (int dx = 0; dx < l.scale; ++dx) {
            const std::size_t p = std::size_t(l.y + row * l.scale + dy) * s.picture.width +
                                  std::size_t(l.x + col * l.scale + dx);
            s.picture.pixels[p] = std::uint8_t(entry);
            s.painted[p] = true;
        }
}

void ReadLayer(Reader& r, std::istringstream& words, Sheet& s) {
    if (s.picture.width == 0) r.Fail("layer before size");
    const Layer l = ParseLayer(r, words);
    if (l.x < 0 || l.y < 0 || l.x + l.w * l.scale > s.picture.width ||
        l.y + l.h * l.scale > s.picture.height)
        r.Fail("layer reaches outside the picture");
    std::string_view line;
    for (int row = 0; row < l.h; ++row) {
        // Rows come from the same reader as the commands, so the main loop resumes after the
        // layer. Here a blank line or one that starts with # is picture data and is not skipped.
        if (!r.Next(line)) r.Fail("layer ends after " + std::to_string(row) + " rows");
        if (int(line.size()) != l.w)
            r.Fail("row is " + std::to_string(line.size()) + " cells wide, not " +
                   std::to_string(l.w));
        for (int col = 0; col < l.w; ++col) {
            const auto c = static_cast<unsigned char>(line[std::size_t(col)]);
            // Tested before the colour lookup, so the clear character needs no colour of its own,
            // and it paints nothing even if it has one.
            if (c == l.clear) continue;
            if (s.index[c] < 0)
                r.Fail(std::string("no colour named '") + char(c) + "' (column " +
                       std::to_string(col + 1) + ")");
            PaintCell(l, row, col, s.index[c], s);
        }
    }
}

}  // namespace

Indexed ReadPixmap(std::string_view text) {
    Reader r{text};
    Sheet s;
    s.index.fill(-1);
    std::string_view line;
    while (r.Next(line)) {
        // Blank is also true for an empty line, so line[0] is read only when there is a character.
        // A comment needs its # in the first column.
        if (Blank(line) || line[0] == '#') continue;
        std::istringstream words{std::string(line)};
        std::string word;
        words >> word;
        if (word == "size")
            ReadSize(r, words, s);
        else if (word == "colour")
            ReadColour(r, words, s);
        else if (word == "layer")
            ReadLayer(r, words, s);
        else
            r.Fail("unknown word '" + word + "'");
    }
    if (s.picture.width == 0) r.Fail("no size given");
    // Pixels start as entry 0, so only the painted flags can tell a gap from a pixel painted in
    // the first colour. In a picture 640 wide, p = 1290 is reported as (10, 2).
    for (std::size_t p = 0; p < s.painted.size(); ++p)
        if (!s.painted[p])
            throw PixmapError("pixel (" + std::to_string(p % std::size_t(s.picture.width)) + ", " +
                              std::to_string(p / std::size_t(s.picture.width)) +
                              ") is painted by no layer");
    // A member of a local is not moved on return by itself; the move saves copying the pixels.
    return std::move(s.picture);
}

Indexed ReadPixmapFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PixmapError("cannot read " + path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    try {
        return ReadPixmap(text);
    } catch (const PixmapError& e) {
        throw PixmapError(path + ": " + e.what());
    }
}

}  // namespace pictures

// A file turned into a picture: every row that scrolled off the top of the 80x25 text screen
// while it was shown, then the screen, down to the last row that holds something.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "viewer/canvas.h"
#include "viewer/kind.h"
#include "viewer/sauce.h"

namespace viewer {

inline constexpr int columns = 80, screen_rows = 25, row_bytes = columns * 2;
inline constexpr std::size_t max_file_bytes = 16u << 20;
// Rows a picture keeps (16 MB of cells); a file that makes more keeps its first rows and its
// last screen.
inline constexpr int max_picture_rows = 100000;

struct ArtFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
    std::optional<Sauce> sauce;
    Kind kind = Kind::ansi;
    // What is drawn: text up to the first ^Z, or the cells of a BIN; never the SAUCE record.
    std::vector<std::uint8_t> content;
    Canvas canvas;  // the cells of a binary kind, once read
};

// Reads a file, works out its kind (the override, else SAUCE, the header, the extension) and
// reads the cells of a binary kind, `columns` wide if not 0. On failure returns nothing and
// says why in a few words.
std::optional<ArtFile> LoadArt(const std::string& path, std::optional<Kind> kind, int columns,
                               std::string& why);

// Reads the cells of an art file of a binary kind; false with the reason when they are not
// art of that kind.
bool ReadCells(ArtFile& art, int columns, std::string& why);

// The same from bytes already read; `path` gives the extension.
ArtFile ArtFromBytes(const std::string& path, std::vector<std::uint8_t> bytes,
                     std::optional<Kind> kind);

struct Picture {
    std::vector<std::uint8_t> cells;  // row_bytes a row
    int Rows() const { return int(cells.size() / row_bytes); }
};

// Called while a file arrives; false stops it where it is.
using KeepGoing = std::function<bool()>;

// Shows the file on the text screen, through the magazine's interpreter for text (music and
// all) or cell by cell for a BIN, and returns the whole picture. With baud above 0 the bytes
// arrive at baud / 10 characters a second of machine time.
Picture ShowArt(const ArtFile& art, int baud, bool ice, const KeepGoing& keep_going);

// Copies 25 rows of the picture from `top` onto the text screen (blank below its end).
void ShowRows(const Picture& picture, int top);

}  // namespace viewer

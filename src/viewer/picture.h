// A file of art and its picture: a canvas as wide as the art, from its first row to the last
// one written.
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

struct ArtFile {
    std::string path;
    std::optional<Sauce> sauce;
    Kind kind = Kind::ansi;
    // What is drawn: text up to the first ^Z, or the cells of a BIN; never the SAUCE record.
    std::vector<std::uint8_t> content;
    Canvas canvas;    // the cells of a binary kind, once read
    int columns = 0;  // the width asked for; 0: the file's own
};

// Reads a file, works out its kind (the override, else SAUCE, the header, the extension) and
// reads the cells of a binary kind, `columns` wide if not 0. On failure returns nothing and
// says why in a few words.
std::optional<ArtFile> LoadArt(const std::string& path, std::optional<Kind> kind, int art_columns,
                               std::string& why);

// Reads the cells of an art file of a binary kind; false with the reason when they are not
// art of that kind.
bool ReadCells(ArtFile& art, int art_columns, std::string& why);

// The same from bytes already read; `path` gives the extension.
ArtFile ArtFromBytes(const std::string& path, std::vector<std::uint8_t> bytes,
                     std::optional<Kind> kind);

// The width text art is drawn at: the one asked for, else SAUCE's TInfo1 where it gives one,
// else 80. False with the
// reason for a width no art has.
bool TextWidth(const ArtFile& art, int& width, std::string& why);

// Reads the file into its picture, music ignored: the canvas from its first row to the last
// one written. False with the reason when it cannot be read as its kind.
bool ReadArt(const ArtFile& art, Canvas& picture, std::string& why);

// Called while a file arrives; false stops it where it is.
using KeepGoing = std::function<bool()>;

// Plays the file as it arrives, its ANSI music through the PC speaker, and returns its
// picture. With baud above 0 the bytes arrive at baud / 10 characters a second of machine
// time. `shown` is called with the canvas so far and its cursor after every byte that changed
// it (every file at once for the kinds that do not arrive as a stream).
using ShowCanvas = std::function<void(const Canvas& canvas, int cursor_col, int cursor_row)>;
bool PlayArt(const ArtFile& art, int baud, const ShowCanvas& shown, const KeepGoing& keep_going,
             Canvas& picture, std::string& why);

// The longest music a file may play, and how long a file's music plays.
inline constexpr std::int64_t max_music_ms = 3600 * 1000;
std::int64_t MusicMs(const ArtFile& art);

// How long a file takes to arrive at `baud` (rounded up; 0 for the kinds that do not arrive as
// a stream), and the longest a recording of it may take: a WAV of an hour is over 600 MB, and
// a GIF of ten minutes (up to 18,000 frames) already hundreds of MB.
std::int64_t ArrivalMs(const ArtFile& art, int baud);
inline constexpr std::int64_t max_wav_arrival_ms = 3600 * 1000, max_gif_arrival_ms = 600 * 1000;

// Copies 80 columns of the canvas from (left, top) onto the text screen, as many rows as it
// has (25 of 16-line letters, 50 of 8-line ones), blank past the canvas's ends.
void ShowRows(const Canvas& canvas, int top, int left = 0);

}  // namespace viewer

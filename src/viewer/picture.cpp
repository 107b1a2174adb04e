#include "viewer/picture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>

#include "ansi/interpreter.h"
#include "pc/bios_video.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "viewer/binary_art.h"

namespace viewer {
namespace {

constexpr std::uint8_t end_of_file = 0x1A;
constexpr std::uint8_t plain_attribute = 0x07;
// The interpreter takes counted strings.
constexpr std::size_t chunk_bytes = 255;

void BlankScreen() {
    std::uint8_t* text = pc::vga::TextMemory();
    for (int i = 0; i < columns * screen_rows; ++i) {
        text[2 * i] = ' ';
        text[2 * i + 1] = plain_attribute;
    }
}

bool BlankRow(const std::uint8_t* row, bool ice) {
    for (int c = 0; c < columns; ++c) {
        std::uint8_t ch = row[2 * c], attr = row[2 * c + 1];
        bool empty = ch == 0 || ch == ' ' || ch == 0xFF;
        bool dark = (attr & 0x70) == 0 && !(ice && (attr & 0x80));
        if (!empty || !dark) return false;
    }
    return true;
}

// Drops trailing rows that show nothing, keeping at least `keep` rows (the height a SAUCE
// record gives) and one row.
void TrimBlankRows(Picture& p, int keep, bool ice) {
    int rows = p.Rows();
    while (rows > std::max(keep, 1) && BlankRow(&p.cells[std::size_t(rows - 1) * row_bytes], ice))
        --rows;
    p.cells.resize(std::size_t(rows) * row_bytes);
}

void AppendScreen(Picture& p) {
    const std::uint8_t* text = pc::vga::TextMemory();
    p.cells.insert(p.cells.end(), text, text + columns * screen_rows * 2);
}

void ShowText(const ArtFile& art, int baud, const KeepGoing& keep_going) {
    std::string_view text(reinterpret_cast<const char*>(art.content.data()), art.content.size());
    screen::console::GotoXY(1, 1);
    ansi::ResetAnsiInterpreter();
    // Art expects light grey on black before its first colour.
    ansi::InterpretAnsi("\x1B[0m");
    if (baud <= 0) {
        for (std::size_t at = 0; at < text.size(); at += chunk_bytes) {
            ansi::InterpretAnsi(text.substr(at, chunk_bytes));
            if (!keep_going()) return;
        }
        return;
    }
    // A modem sends ten bits a character (start, eight data, stop).
    const double us_per_char = 10e6 / baud;
    const std::int64_t start = pc::timer::NowUs();
    for (std::size_t i = 0; i < text.size(); ++i) {
        pc::timer::AdvanceTo(start + std::int64_t(double(i + 1) * us_per_char + 0.5));
        ansi::InterpretAnsi(text.substr(i, 1));
        if (!keep_going()) return;
    }
}

}  // namespace

std::optional<ArtFile> LoadArt(const std::string& path, std::optional<Kind> kind, int columns,
                               std::string& why) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        why = "is a directory";
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file";
        return std::nullopt;
    }
    if (std::uint64_t(st.st_size) > max_file_bytes) {
        why = "is larger than 16 MB";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad() || bytes.size() > max_file_bytes) {
        why = "cannot be read";
        return std::nullopt;
    }
    ArtFile art = ArtFromBytes(path, std::move(bytes), kind);
    if (!ReadCells(art, columns, why)) return std::nullopt;
    return art;
}

bool ReadCells(ArtFile& art, int columns, std::string& why) {
    if (!IsBinaryKind(art.kind)) return true;
    LoadContext context;
    context.sauce = art.sauce ? &*art.sauce : nullptr;
    context.columns = columns;
    return LoadBinaryArt(art.kind, art.content, context, art.canvas, why);
}

ArtFile ArtFromBytes(const std::string& path, std::vector<std::uint8_t> bytes,
                     std::optional<Kind> kind) {
    ArtFile art;
    art.path = path;
    art.bytes = std::move(bytes);
    art.sauce = ReadSauce(art.bytes);
    art.kind = kind ? *kind : DetectKind(path, art.sauce, art.bytes);
    std::size_t end = art.sauce ? art.sauce->content_bytes : art.bytes.size();
    art.content.assign(art.bytes.begin(), art.bytes.begin() + std::ptrdiff_t(end));
    if (!IsBinaryKind(art.kind)) {
        auto eof = std::find(art.content.begin(), art.content.end(), end_of_file);
        art.content.erase(eof, art.content.end());
    }
    return art;
}

Picture ShowArt(const ArtFile& art, int baud, bool ice, const KeepGoing& keep_going) {
    Picture picture;
    BlankScreen();
    int keep_rows = 0;
    if (IsBinaryKind(art.kind)) {
        // Cells beyond the screen's 80 columns are left out; a narrower canvas is padded.
        const Canvas& canvas = art.canvas;
        const int rows = std::clamp(canvas.Rows(), 1, max_picture_rows);
        for (int r = 0; r < rows; ++r) {
            std::uint8_t row[row_bytes];
            for (int c = 0; c < columns; ++c) {
                bool inside = c < canvas.width && r < canvas.Rows();
                const Cell blank;
                const Cell& cell =
                    inside
                        ? canvas.cells[std::size_t(r) * std::size_t(canvas.width) + std::size_t(c)]
                        : blank;
                row[2 * c] = cell.ch;
                row[2 * c + 1] = cell.attr;
            }
            picture.cells.insert(picture.cells.end(), row, row + row_bytes);
        }
        ShowRows(picture, 0);
        return picture;
    }
    {
        // Ended also when the run ends inside (a closed window, a signal).
        struct Watch {
            explicit Watch(Picture& p) {
                pc::bios::WatchScrollOff([&p](const std::uint8_t* row) {
                    if (p.Rows() < max_picture_rows - screen_rows)
                        p.cells.insert(p.cells.end(), row, row + row_bytes);
                });
            }
            ~Watch() { pc::bios::WatchScrollOff(nullptr); }
        } watch(picture);
        ShowText(art, baud, keep_going);
    }
    AppendScreen(picture);
    if (art.sauce && art.sauce->data_type == Sauce::character) keep_rows = art.sauce->tinfo[1];
    TrimBlankRows(picture, std::min(keep_rows, picture.Rows()), ice);
    return picture;
}

void ShowRows(const Picture& picture, int top) {
    BlankScreen();
    std::uint8_t* text = pc::vga::TextMemory();
    for (int r = 0; r < screen_rows && top + r < picture.Rows(); ++r)
        std::memcpy(text + r * row_bytes, &picture.cells[std::size_t(top + r) * row_bytes],
                    row_bytes);
}

}  // namespace viewer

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

namespace viewer {
namespace {

constexpr std::uint8_t end_of_file = 0x1A;
constexpr std::uint8_t plain_attribute = 0x07;
// The interpreter takes counted strings.
constexpr std::size_t chunk_bytes = 255;

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

Kind KindOf(const std::string& path, const std::optional<Sauce>& sauce) {
    if (sauce && sauce->data_type == Sauce::binary_text) return Kind::bin;
    if (sauce && sauce->data_type == Sauce::character)
        return sauce->file_type == 5 ? Kind::avatar : Kind::ansi;
    std::string name = Lower(path);
    auto ends = [&](std::string_view ext) {
        return name.size() >= ext.size() &&
               name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
    };
    if (ends(".bin")) return Kind::bin;
    if (ends(".avt")) return Kind::avatar;
    return Kind::ansi;
}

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

std::optional<ArtFile> LoadArt(const std::string& path, std::optional<Kind> kind,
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
    return ArtFromBytes(path, std::move(bytes), kind);
}

ArtFile ArtFromBytes(const std::string& path, std::vector<std::uint8_t> bytes,
                     std::optional<Kind> kind) {
    ArtFile art;
    art.path = path;
    art.bytes = std::move(bytes);
    art.sauce = ReadSauce(art.bytes);
    art.kind = kind ? *kind : KindOf(path, art.sauce);
    std::size_t end = art.sauce ? art.sauce->content_bytes : art.bytes.size();
    art.content.assign(art.bytes.begin(), art.bytes.begin() + std::ptrdiff_t(end));
    if (art.kind == Kind::bin) {
        if (art.sauce && art.sauce->data_type == Sauce::binary_text && art.sauce->file_type > 0)
            art.bin_columns = art.sauce->file_type * 2;
        else if (art.sauce && art.sauce->tinfo[0] > 0)
            art.bin_columns = art.sauce->tinfo[0];
    } else {
        auto eof = std::find(art.content.begin(), art.content.end(), end_of_file);
        art.content.erase(eof, art.content.end());
    }
    return art;
}

Picture ShowArt(const ArtFile& art, int baud, bool ice, const KeepGoing& keep_going) {
    Picture picture;
    BlankScreen();
    int keep_rows = 0;
    if (art.kind == Kind::bin) {
        // Cells beyond the screen's 80 columns are left out; a narrower BIN is padded.
        const std::size_t in_row = std::size_t(art.bin_columns) * 2;
        // An empty BIN is one blank row, as an empty text is.
        const std::size_t rows = std::clamp<std::size_t>((art.content.size() + in_row - 1) / in_row,
                                                         1, max_picture_rows);
        for (std::size_t r = 0; r < rows; ++r) {
            std::uint8_t row[row_bytes];
            for (int c = 0; c < columns; ++c) {
                std::size_t at = r * in_row + std::size_t(c) * 2;
                bool inside = c < art.bin_columns && at + 1 < art.content.size();
                row[2 * c] = inside ? art.content[at] : ' ';
                row[2 * c + 1] = inside ? art.content[at + 1] : plain_attribute;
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

/*
 * Turns art files into canvases and puts canvases on the 80-column text screen. Bytes from a path
 * or standard input pass through ArtFromBytes, which settles the kind and trims the content, and
 * then ReadCells, which decodes binary kinds straight away. Text kinds stay as bytes until
 * ReadArt, MusicMs or PlayArt runs them through a fresh TextArt: started with a width and rules,
 * fed, then finished. ReadArt feeds large chunks, while PlayArt feeds single bytes against machine
 * time and reports the canvas as it changes. Failures come back as a short reason in `why`.
 */
#include "viewer/picture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>

#include "ansi/music.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "viewer/binary_art.h"
#include "viewer/progress.h"
#include "viewer/text_art.h"

namespace viewer {
namespace {

constexpr std::uint8_t end_of_file = 0x1A;
constexpr std::uint8_t plain_attribute = 0x07;

// The text screen's rows as its letters' height gives them (50 of 8-line letters), the last
// one perhaps cut short.
int ShownRows() {
    return pc::vga::TextRows(pc::vga::Display());
}

// Fills each visible cell with a space in attribute 07h, light grey on black, since a text cell is
// a character byte followed by an attribute byte.
void BlankScreen() {
    std::uint8_t* text = pc::vga::TextMemory();
    for (int i = 0; i < columns * ShownRows(); ++i) {
        text[2 * i] = ' ';
        text[2 * i + 1] = plain_attribute;
    }
}

// Kinds without rules of their own fall through to the ANSI ones.
TextRules RulesOf(Kind kind) {
    return kind == Kind::avatar    ? TextRules::avatar
           : kind == Kind::pcboard ? TextRules::pcboard
                                   : TextRules::ansi;
}

bool IsText(Kind kind) {
    return !IsBinaryKind(kind);
}

ProgressLine Reading(const ArtFile& art) {
    return ProgressLine(art.path, "reading", art.content.size(),
                        art.content.size() > progress_bytes);
}

// The result is false in either case, so that a caller can fill in the reason and fail in one
// return statement. Callers test too_tall first; too_many_cells only picks the wording.
bool TooTall(const TextArt& text, std::string& why) {
    why = text.too_many_cells ? "has more than " + std::to_string(max_art_cells) + " cells"
                              : "is taller than " + std::to_string(max_art_rows) + " rows";
    return false;
}

}  // namespace

std::optional<ArtFile> LoadArt(const std::string& path, std::optional<Kind> kind, int art_columns,
                               std::string& why) {
    if (path == "-") {
        // Standard input: its kind from SAUCE or --kind, else ANSI.
        std::vector<std::uint8_t> bytes;
        std::uint8_t buf[1 << 16];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, stdin)) > 0;) {
            bytes.insert(bytes.end(), buf, buf + n);
            // Tested after each block, as a pipe has no size to ask for beforehand; at most one 64
            // KB block beyond the limit is ever held.
            if (bytes.size() > max_file_bytes) {
                why = "is larger than 16 MB";
                return std::nullopt;
            }
        }
        if (std::ferror(stdin)) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        ArtFile art = ArtFromBytes(path, std::move(bytes), kind);
        if (!ReadCells(art, art_columns, why)) return std::nullopt;
        return art;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        why = "is a directory";
        return std::nullopt;
    }
    // Refused before opening: a FIFO's open could block, and the size test below means something
    // only for a regular file.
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
    if (!ReadCells(art, art_columns, why)) return std::nullopt;
    return art;
}

bool ReadCells(ArtFile& art, int art_columns, std::string& why) {
    // Kept for text kinds too, although they have no cells to read yet: TextWidth looks at it
    // later.
    art.columns = art_columns;
    if (!IsBinaryKind(art.kind)) return true;
    LoadContext context;
    context.sauce = art.sauce ? &*art.sauce : nullptr;
    context.columns = art_columns;
    return LoadBinaryArt(art.kind, art.content, context, art.canvas, why);
}

ArtFile ArtFromBytes(const std::string& path, std::vector<std::uint8_t> bytes,
                     std::optional<Kind> kind) {
    ArtFile art;
    art.path = path;
    art.sauce = ReadSauce(bytes);
    art.kind = kind ? *kind : DetectKind(path, art.sauce, bytes);
    // Worked out before the move below, which leaves `bytes` without its contents; ReadSauce and
    // DetectKind need them in place for the same reason.
    std::size_t end = art.sauce ? art.sauce->content_bytes : bytes.size();
    // The file's bytes become its content: one copy of a 16 MB file, not two.
    art.content = std::move(bytes);
    // The min keeps a SAUCE length larger than the file from growing the content with zero bytes.
    art.content.resize(std::min(end, art.content.size()));
    // Only text ends at ^Z; in a binary kind 1Ah can be an ordinary character or attribute.
    // Without a ^Z, find gives the end and nothing is erased.
    if (!IsBinaryKind(art.kind)) {
        auto eof = std::find(art.content.begin(), art.content.end(), end_of_file);
        art.content.erase(eof, art.content.end());
    }
    return art;
}

// The width asked for wins and is not held against max_art_columns here; only SAUCE's is. With
// none asked for, a character-type SAUCE giving 132 yields 132, and one giving 0 yields 80.
bool TextWidth(const ArtFile& art, int& width, std::string& why) {
    width = art.columns > 0 ? art.columns : columns;
    if (art.columns > 0) return true;
    if (!art.sauce || art.sauce->data_type != Sauce::character || art.sauce->tinfo[0] == 0)
        return true;
    if (art.sauce->tinfo[0] > max_art_columns) {
        why = "SAUCE gives a width of " + std::to_string(art.sauce->tinfo[0]) +
              " columns, more than " + std::to_string(max_art_columns);
        return false;
    }
    width = art.sauce->tinfo[0];
    return true;
}

bool ReadArt(const ArtFile& art, Canvas& picture, std::string& why) {
    if (!IsText(art.kind)) {
        picture = art.canvas;
        return true;
    }
    int width;
    if (!TextWidth(art, width, why)) return false;
    TextArt text;
    StartTextArt(text, width, RulesOf(art.kind));
    ProgressLine progress = Reading(art);
    constexpr std::size_t chunk = 1 << 16;
    // Progress and stop requests are handled between chunks: 150,000 bytes go in as 65,536, 65,536
    // and 18,928.
    for (std::size_t at = 0; at < art.content.size() && !text.too_tall; at += chunk) {
        progress.At(at);
        pc::timer::EndIfStopRequested();
        FeedTextArt(text, art.content.data() + at, std::min(chunk, art.content.size() - at));
    }
    FinishTextArt(text);
    if (text.too_tall) return TooTall(text, why);
    picture = TextArtPicture(std::move(text));
    return true;
}

std::int64_t MusicMs(const ArtFile& art) {
    if (!IsText(art.kind)) return 0;
    int width;
    std::string why;
    if (!TextWidth(art, width, why)) return 0;
    ansi::MusicSettings settings;
    std::int64_t ms = 0;
    TextArt text;
    text.on_music = [&](std::string_view tune) { ms += ansi::AnsiMusicMs(tune, settings); };
    StartTextArt(text, width, RulesOf(art.kind));
    // Fed a byte at a time so that the count stops soon after passing max_music_ms. A result above
    // that limit therefore means "too long", not the file's full length.
    for (std::size_t i = 0; i < art.content.size() && ms <= max_music_ms; ++i)
        FeedTextArt(text, art.content[i]);
    FinishTextArt(text);
    return ms;
}

std::int64_t ArrivalMs(const ArtFile& art, int baud) {
    // Ten bits a byte and 1000 ms a second give the factor 10,000; adding baud - 1 rounds up. 100
    // bytes at 2400 baud are 1,000,000 / 2400, so 417 ms. The 64-bit product matters, as 16 MB
    // would overflow 32 bits.
    if (!IsText(art.kind) || baud <= 0) return 0;
    // Ten bits a character, as PlayArt sends them.
    return (std::int64_t(art.content.size()) * 10'000 + baud - 1) / baud;
}

bool PlayArt(const ArtFile& art, int baud, const ShowCanvas& shown, const KeepGoing& keep_going,
             Canvas& picture, std::string& why) {
    if (!IsText(art.kind)) {
        if (!ReadArt(art, picture, why)) return false;
        shown(picture, 0, 0);
        return true;
    }
    int width;
    if (!TextWidth(art, width, why)) return false;
    TextArt text;
    text.on_music = [](std::string_view tune) { ansi::PlayAnsiMusic(tune); };
    StartTextArt(text, width, RulesOf(art.kind));
    // A modem sends ten bits a character (start, eight data, stop).
    const double us_per_char = baud > 0 ? 10e6 / baud : 0;
    const std::int64_t start = pc::timer::NowUs();
    ProgressLine progress = Reading(art);
    std::uint64_t seen = text.changes;
    std::int64_t asked_us = start;
    for (std::size_t i = 0; i < art.content.size() && !text.too_tall; ++i) {
        // Each due time is counted from the start, not from the byte before, so rounding never
        // adds up. At 2400 baud a byte takes 4166.67 us, and the third is due at 12,500 us.
        if (baud > 0) pc::timer::AdvanceTo(start + std::int64_t(double(i + 1) * us_per_char + 0.5));
        FeedTextArt(text, art.content[i]);
        // Without a baud rate, the loop shows nothing before the last byte, which saves redrawing
        // for every change.
        if (text.changes != seen && (baud > 0 || i + 1 == art.content.size())) {
            seen = text.changes;
            shown(text.canvas, text.col, text.row);
        }
        if ((i & 0xFFFF) == 0) {
            progress.At(i);
            pc::timer::EndIfStopRequested();
        }
        // Asked only once machine time has moved: a caller that looks for keys would
        // otherwise poll back to back, which the console takes for waiting for a key.
        if (pc::timer::NowUs() != asked_us) {
            asked_us = pc::timer::NowUs();
            // Stopping is not a failure: what has arrived so far is finished, shown and returned
            // as the picture.
            if (!keep_going()) break;
        }
    }
    FinishTextArt(text);
    if (text.too_tall) return TooTall(text, why);
    picture = TextArtPicture(std::move(text));
    shown(picture, text.col, text.row);
    return true;
}

// Blanking first leaves spaces wherever the canvas ends before the screen does. `top` and `left`
// must not be negative, as only the far ends are tested. With a canvas 160 wide, top 30 and left
// 80, screen row 2 starts at cell 32 * 160 + 80 = 5200 and goes to byte 320.
void ShowRows(const Canvas& canvas, int top, int left) {
    BlankScreen();
    std::uint8_t* screen = pc::vga::TextMemory();
    for (int r = 0; r < ShownRows() && top + r < canvas.Rows(); ++r)
        for (int c = 0; c < columns && left + c < canvas.width; ++c) {
            const Cell& cell = canvas.cells[std::size_t(top + r) * std::size_t(canvas.width) +
                                            std::size_t(left + c)];
            screen[r * row_bytes + 2 * c] = cell.ch;
            screen[r * row_bytes + 2 * c + 1] = cell.attr;
        }
}

}  // namespace viewer

/*
 * Splits, checks and pads the texts of content items, and works out how wide their lines look once
 * the control sequences in them have been acted on. FitText deals in bytes: line ends, the number
 * of body lines, and the total size, which it fills up to exactly item.length. CheckText runs
 * FitText first, then passes the shown lines byte by byte through Feed, a state machine whose Look
 * lasts for the whole text. PlaceholderText builds a text from the item's own fields and sends it
 * through FitText too. Problems come back as messages that start with the item's name.
 */
#include "texts.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace datafile {

namespace {

constexpr std::uint8_t cr = 13, lf = 10, esc = 27;

std::string Name(const content::ContentItem& item) {
    return std::string(item.saveName);
}

std::string At(const content::ContentItem& item, std::size_t line) {
    return Name(item) + ":" + std::to_string(line + 1) + ": ";
}

// The first line (counted from 1) that holds an LF which no CR comes right before, or 0.
std::size_t BareLfLine(const Bytes& text) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == cr) ++line;
        if (text[i] == lf && (i == 0 || text[i - 1] != cr)) return line;
    }
    return 0;
}

// The first line is the byline and does not count; the max keeps a text without lines at 0 instead
// of -1.
int BodyLines(const SplitText& split) {
    return std::max(int(split.lines.size()) - 1, 0);
}

// How a line will look once the viewer's interpreter has acted on it. The interpreter keeps
// its state from line to line, so one Look follows a whole text.
enum class Mode {
    normal,
    escape,
    csi,
    repeat_char,
    repeat_count,
    avatar_command,
    avatar_skip,  // argument bytes of an AVATAR command that write nothing
    avatar_goto_row,
    avatar_goto_column,
    avatar_pattern_length,  // ^V ^Y: the length byte
    avatar_pattern,         // ^V ^Y: the pattern bytes and the count
    music_start,
    music,
};

// Columns are relative to the line's first column, so col can go negative: with start 2, screen
// column 1 is col -1. CheckText resets faults, start, col and width for each line. The rest
// carries over, so a sequence may begin on one line and end on the next.
struct Look {
    Mode mode = Mode::normal;
    int params[10] = {};
    int count = 0;
    int skip = 0;
    int pattern = 0;  // pattern bytes of ^V ^Y
    int col = 0;      // cursor, in columns from the line's first column
    int start = 2;    // screen column of the line's first column
    int saved = -1;   // column saved by ESC [ s, none yet
    int width = 0;    // columns written, counted from the line's first column
    std::vector<std::string> faults;
};

// Width is a high-water mark: after 10 columns, 4 back and 2 more written, col is 8 and width is
// still 10.
void Write(Look& look, int n) {
    look.col += n;
    look.width = std::max(look.width, look.col);
}

// Screen columns count from 1, so column 30 on a line that starts at 28 gives col 2. A column
// outside 1 to 80 leaves the cursor where it was, and width changes only with the next Write.
void GoToColumn(Look& look, int screen_column) {
    if (screen_column >= 1 && screen_column <= 80) look.col = screen_column - look.start;
}

bool IsMusic(std::uint8_t m) {
    return std::string_view(" #+-.0123456789<>ABCDEFGLNOPST").find(char(m)) !=
           std::string_view::npos;
}

void RunCsi(Look& look, std::uint8_t final) {
    // A missing or zero parameter counts as 1.
    int n = std::max(look.params[0], 1);
    look.mode = Mode::normal;
    switch (final) {
        case 'C':
            // Moving right goes through Write, so the columns passed over count towards the width.
            Write(look, n);
            break;
        case 'D':
            // The lower bound is screen column 1 put in relative columns, 1 - start: -1 on a body
            // line, -27 on the byline.
            look.col = std::max(look.col - n, -look.start + 1);
            break;
        case 'H':
        case 'f':
            // The column is the second parameter: ESC [ 5 ; 12 H on a body line gives col 10.
            GoToColumn(look, std::max(look.params[1], 1));
            break;
        case 's':
            look.saved = look.col;
            break;
        case 'u':
            if (look.saved != -1) look.col = look.saved;
            break;
        case 'M':
            // Without a parameter M opens a tune, whose bytes take no columns; with one, as in ESC
            // [ 3 M, the mode stays normal.
            if (look.count == 0 && look.params[0] == 0) look.mode = Mode::music_start;
            break;
        default:
            break;  // colours, erasing, scrolling: no columns
    }
}

void AvatarCommand(Look& look, std::uint8_t code) {
    // Commands without arguments end here; the cases that take argument bytes set another mode.
    look.mode = Mode::normal;
    switch (code) {
        case 1:
            look.mode = Mode::avatar_skip, look.skip = 1;
            break;
        case 5:
            ++look.col;
            break;
        case 6:
            look.col = std::max(look.col - 1, -look.start + 1);
            break;
        case 8:
            look.mode = Mode::avatar_goto_row;
            break;
        case 10:
        case 11:
            look.mode = Mode::avatar_skip, look.skip = 5;
            break;
        case 12:
            look.mode = Mode::avatar_skip, look.skip = 3;
            break;
        case 13:
            look.mode = Mode::avatar_skip, look.skip = 4;
            break;
        case 25:
            look.mode = Mode::avatar_pattern_length;
            break;
        case 2:
        case 3:
        case 4:
        case 7:
        case 9:
        case 14:
            break;
        default:
            look.mode = Mode::avatar_command;
            break;  // not a command: the next byte is
    }
}

void Put(Look& look, std::uint8_t ch) {
    switch (ch) {
        case 0:
            look.faults.push_back("NUL byte");
            break;
        case 7:
            look.faults.push_back("BEL byte beeps");
            break;
        case 8:
            look.faults.push_back("backspace byte");
            break;
        case 9:
            look.faults.push_back("TAB byte");
            break;
        case 26:
            look.faults.push_back("byte 0x1A");
            break;
        default:
            break;
    }
    // A byte reported as a fault still takes its column.
    Write(look, 1);
}

void Feed(Look& look, std::uint8_t ch) {
    switch (look.mode) {
        case Mode::normal:
            if (ch == esc)
                look.mode = Mode::escape;
            else if (ch == 12)
                look.faults.push_back("form feed clears the screen");
            else if (ch == 25)
                look.mode = Mode::repeat_char;
            else if (ch == 22)
                look.mode = Mode::avatar_command;
            else
                Put(look, ch);
            break;
        case Mode::escape:
            if (ch == '[') {
                look.mode = Mode::csi, look.count = 0;
                std::fill(std::begin(look.params), std::end(look.params), 0);
            } else {
                look.faults.push_back("ESC without [ shows as a glyph");
                Write(look, 1);
                // The mode goes back to normal first, so the byte is then handled as an ordinary
                // one. After a second ESC the mode stays escape, so ESC ESC [ shows one glyph and
                // opens a sequence.
                if (ch != esc) look.mode = Mode::normal, Feed(look, ch);
            }
            break;
        case Mode::csi:
            if (ch >= '0' && ch <= '9') {
                // Values wrap like a byte: 300 is read as 3, 30, then 44.
                look.params[look.count] = (look.params[look.count] * 10 + (ch - '0')) % 256;
            } else if (ch == ';') {
                // Parameters past the tenth share the last slot, which keeps the index inside
                // params.
                look.count = std::min(look.count + 1, 9);
            } else if (std::string_view("@ABCDHJKLMPfmsu").find(char(ch)) !=
                       std::string_view::npos) {
                RunCsi(look, ch);
            } else {
                look.faults.push_back(std::string("escape sequence ended by '") + char(ch) +
                                      "' is dropped");
                look.mode = ch == esc ? Mode::escape : Mode::normal;
            }
            break;
        case Mode::repeat_char:
            // The repeated byte itself is not looked at; only the count that follows adds columns.
            look.mode = Mode::repeat_count;
            break;
        case Mode::repeat_count:
            Write(look, ch);
            look.mode = Mode::normal;
            break;
        case Mode::avatar_command:
            AvatarCommand(look, ch);
            break;
        case Mode::avatar_skip:
            if (--look.skip == 0) look.mode = Mode::normal;
            break;
        case Mode::avatar_goto_row:
            look.mode = Mode::avatar_goto_column;
            break;
        case Mode::avatar_goto_column:
            GoToColumn(look, ch);
            look.mode = Mode::normal;
            break;
        case Mode::avatar_pattern_length:
            // A length byte of 2 means 3 pattern bytes, then the count, so 4 bytes are still to
            // come.
            look.pattern = ch + 1, look.skip = ch + 2;
            look.mode = Mode::avatar_pattern;
            break;
        case Mode::avatar_pattern:
            if (--look.skip == 0) {
                // The byte that brings skip to 0 is the count: 3 pattern bytes with a count of 4
                // write 12 columns.
                Write(look, look.pattern * ch);
                look.mode = Mode::normal;
            }
            break;
        case Mode::music_start:
        case Mode::music: {
            std::uint8_t m = std::uint8_t(std::toupper(ch));
            if (look.mode == Mode::music_start && (m == 'F' || m == 'B')) {
                look.mode = Mode::music;
            } else if (m == esc) {
                look.mode = Mode::escape;
            } else if (m == 14 || !IsMusic(m)) {
                // The byte that ends a tune is used up here and adds no column.
                look.mode = Mode::normal;
            } else {
                look.mode = Mode::music;
            }
            break;
        }
    }
}

}  // namespace

// CR ends a line and LF is dropped wherever it stands, so CR and CR LF split alike. Bytes after
// the last CR become a last line and clear complete.
SplitText SplitLines(const Bytes& text) {
    SplitText split;
    std::string line;
    bool open = false;
    for (std::uint8_t b : text) {
        if (b == lf) continue;
        if (b == cr) {
            split.lines.push_back(line);
            line.clear();
            open = false;
        } else {
            line += char(b);
            open = true;
        }
    }
    if (open) {
        split.lines.push_back(line);
        split.complete = false;
    }
    return split;
}

std::vector<std::string> FitText(const content::ContentItem& item, const Bytes& text,
                                 Bytes& fitted) {
    std::vector<std::string> problems;
    if (std::size_t line = BareLfLine(text)) {
        problems.push_back(Name(item) + ": line " + std::to_string(line) +
                           " has an LF without a CR before it; lines end in CR or CR LF");
    }
    // When problems are found, fitted holds the text unpadded, with at most the missing CR LF
    // added.
    fitted = text;
    SplitText split = SplitLines(text);
    if (!split.complete) fitted.insert(fitted.end(), {cr, lf});
    if (BodyLines(split) < item.lineCount) {
        problems.push_back(Name(item) + ": " + std::to_string(BodyLines(split)) +
                           " body lines, needs " + std::to_string(item.lineCount));
    }
    if (fitted.size() > item.length) {
        problems.push_back(Name(item) + ": " + std::to_string(fitted.size()) + " bytes" +
                           (split.complete ? "" : " (with the CR LF its last line lacks)") +
                           ", longer than its " + std::to_string(item.length));
    }
    // Returning here also guards the subtraction below, which would wrap around if fitted were
    // longer than item.length.
    if (!problems.empty()) return problems;
    std::size_t left = item.length - fitted.size();
    // The padding goes in two bytes at a time, so an odd remainder needs one space first: 5 bytes
    // left become a space and two CR LF pairs.
    if (left % 2) fitted.push_back(' ');
    while (fitted.size() < item.length) fitted.insert(fitted.end(), {cr, lf});
    return problems;
}

Bytes PlaceholderText(const content::ContentItem& item) {
    std::vector<std::string> lines = {"(placeholder)", std::string(item.title),
                                      "This text has not been written yet."};
    for (int i = int(lines.size()); i <= item.lineCount; ++i) {
        lines.push_back("line " + std::to_string(i) + " of " + std::to_string(item.lineCount));
    }
    Bytes text;
    for (const std::string& line : lines) {
        text.insert(text.end(), line.begin(), line.end());
        text.insert(text.end(), {cr, lf});
    }
    if (text.size() > item.length) {  // a very dense row: blank lines always fit
        text.assign(lines[0].begin(), lines[0].end());
        // The first CR LF ends the byline; the other lineCount of them are the blank body lines.
        for (int i = 0; i <= item.lineCount; ++i) text.insert(text.end(), {cr, lf});
    }
    Bytes fitted;
    FitText(item, text, fitted);
    return fitted;
}

std::vector<std::string> CheckText(const content::ContentItem& item, const Bytes& text) {
    Bytes fitted;
    std::vector<std::string> problems = FitText(item, text, fitted);
    SplitText split = SplitLines(text);
    // The byline and lineCount body lines are shown.
    std::size_t shown = std::min<std::size_t>(split.lines.size(), item.lineCount + 1);
    Look look;
    for (std::size_t i = 0; i < shown; ++i) {
        const std::string& line = split.lines[i];
        // Two separate limits apply: keep is in bytes, with control sequences included, while the
        // limit below is in columns as displayed.
        std::size_t keep = i == 0 ? byline_chars : line_slot_chars;
        if (line.size() > keep) {
            problems.push_back(At(item, i) + std::to_string(line.size()) +
                               " bytes, the viewer keeps " + std::to_string(keep));
        }
        look.faults.clear();
        look.start = i == 0 ? 28 : 2;
        look.col = look.width = 0;
        // Bytes past keep are not fed, so a sequence cut off there goes on with the first byte of
        // the next line.
        for (char c : line.substr(0, keep)) Feed(look, std::uint8_t(c));
        int limit = i == 0 ? byline_width : body_width;
        if (look.width > limit) {
            problems.push_back(At(item, i) + std::to_string(look.width) + " columns, wider than " +
                               std::to_string(limit));
        }
        // Sorting puts equal messages side by side for unique, so a line with five TABs reports
        // them once.
        std::sort(look.faults.begin(), look.faults.end());
        look.faults.erase(std::unique(look.faults.begin(), look.faults.end()), look.faults.end());
        for (const std::string& f : look.faults) problems.push_back(At(item, i) + f);
    }
    // Lines of spaces or nothing pass, as the padding FitText adds looks like that; the first line
    // with anything else is reported and ends the search.
    for (std::size_t i = shown; i < split.lines.size(); ++i) {
        if (split.lines[i].find_first_not_of(' ') != std::string::npos) {
            problems.push_back(At(item, i) + "text after line " +
                               std::to_string(item.lineCount + 1) + " is never shown");
            break;
        }
    }
    return problems;
}

}  // namespace datafile

#include "content/saving.h"

#include <cstring>

#include "content/article_viewer.h"
#include "pc/dos_files.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "screen/console.h"
#include "screen/text.h"

namespace content {
namespace {

namespace con = screen::console;

constexpr char esc = 27;
constexpr std::string_view line_end = "\r\n";
constexpr int notice_row = 24, notice_column = 65;
constexpr int notice_ms = 2000;
constexpr std::size_t rule_length = 72;

constexpr std::string_view notice_left = "Saved from Orlek of the VyrN - Issue#2";
constexpr std::string_view notice_right = "(c) 1996 Orlek of the VyrN";

// The position of the next "m" from `from` on, or the line's end when there is none.
std::size_t NextM(std::string_view line, std::size_t from) {
    std::size_t m = line.find('m', from);
    return m == std::string_view::npos ? line.size() : m;
}

bool IsC(std::string_view line, std::size_t at) {
    return at < line.size() && line[at] == 'C';
}

// A cursor-forward sequence ESC [ n C or ESC [ nn C whose C stands `length` places after the
// ESC. A colour sequence that has already ended before that place (ESC [ 0 m followed by a
// word that begins with C) is not one: its C is text.
bool IsForward(std::string_view line, std::size_t j, std::size_t length) {
    return IsC(line, j + length) &&
           line.substr(j + 2, length - 2).find('m') == std::string_view::npos;
}

// The count of a cursor-forward sequence: a decimal number after leading blanks; anything
// that does not read as one counts 0.
int ForwardCount(std::string_view digits) {
    std::size_t at = digits.find_first_not_of(' ');
    if (at == std::string_view::npos) return 0;
    digits.remove_prefix(at);
    bool negative = digits.front() == '-';
    if (negative || digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return 0;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return negative ? 0 : value;
}

std::string NoticeLine() {
    std::string line(notice_left);
    line.append(rule_length - notice_left.size() - notice_right.size(), ' ');
    line += notice_right;
    return line;
}

// Writes the whole file, which takes the place of an older save only once it is complete: a
// full disk ends the run with the older file as it was and nothing half written beside it.
void WriteFile(std::string_view name, const std::string& text) {
    int handle = pc::dos::CheckedCreateReplacement(name);
    std::uint32_t done = 0;
    int e = pc::dos::Write(handle, text.data(), std::uint32_t(text.size()), done);
    if (!e && done < text.size()) e = pc::dos::error::disk_write;
    if (e) {
        pc::dos::Abandon(handle);
        pc::process::RuntimeError(e, "write " + std::string(name));
    }
    if (int closed = pc::dos::Close(handle))
        pc::process::RuntimeError(closed, "close " + std::string(name));
}

}  // namespace

std::string PlainByLine(std::string_view by_line) {
    std::string out;
    for (std::size_t j = 0; j < by_line.size(); ++j) {
        if (by_line[j] == esc)
            j = NextM(by_line, j);
        else
            out += by_line[j];
    }
    return out;
}

std::string PlainBodyLine(std::string_view line) {
    std::string out;
    for (std::size_t j = 0; j < line.size(); ++j) {
        if (line[j] != esc) {
            out += line[j];
        } else if (IsForward(line, j, 3)) {
            out.append(std::size_t(ForwardCount(line.substr(j + 2, 1))), ' ');
            j += 3;
        } else if (IsForward(line, j, 4)) {
            out.append(std::size_t(ForwardCount(line.substr(j + 2, 2))), ' ');
            j += 4;
        } else {
            j = NextM(line, j);
        }
    }
    return out;
}

std::string SavedText(std::string_view by_line, std::string_view title, int lines) {
    std::string text = "Article: " + PlainByLine(by_line) + std::string(line_end);
    text += "Name: " + std::string(title) + std::string(line_end);
    text += NoticeLine() + std::string(line_end);
    text += std::string(rule_length, '\xF7') + std::string(line_end);
    text += line_end;
    for (int i = 1; i <= lines; ++i) text += PlainBodyLine(LineAt(i)) + std::string(line_end);
    return text;
}

void SaveArticle(std::string_view save_name, std::string_view title) {
    pc::memory::Block row = pc::memory::GetMem(screen::row_bytes);
    std::uint8_t* row_24 = screen::TextScreen() + (notice_row - 1) * screen::row_bytes;
    std::memcpy(row.get(), row_24, screen::row_bytes);

    con::GotoXY(notice_column, notice_row);
    con::TextColor(4);
    con::Write("< ");
    con::TextColor(8);
    con::Write("Saving..");
    con::TextColor(4);
    con::Write(" >");
    con::GotoXY(notice_column + 2, notice_row);
    con::TextColor(15);
    con::Write("S");
    con::TextColor(7);
    con::Write("av");

    WriteFile(save_name, SavedText(ByLine(), title, LineCount()));

    con::Delay(notice_ms);
    std::memcpy(row_24, row.get(), screen::row_bytes);
}

}  // namespace content

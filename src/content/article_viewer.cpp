#include "content/article_viewer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ansi/interpreter.h"
#include "assets/screens.h"
#include "content/datafile.h"
#include "content/options.h"
#include "content/saving.h"
#include "pc/memory.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/crunched.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace content {
namespace {

namespace con = screen::console;

constexpr std::uint8_t retrace = pc::vga::status_vertical_retrace;
constexpr std::uint8_t cr = 13, lf = 10;
constexpr int first_window_row = 8, last_window_row = first_window_row + window_lines - 1;
constexpr int gauge_cells = 50, gauge_row = 24;
constexpr std::uint8_t full_cell = 219, half_cell = 215, empty_cell = 216;
constexpr int pulse_delay_ms = 100, wipe_delay_ms = 10;
constexpr int pulse_top = 63, pulse_bottom = 45;
constexpr int no_bar = -1;  // a gauge length no top line gives

// An exact ratio: the two reals of the status line as fractions, so that a percentage or
// gauge length that falls on a half always rounds to the even neighbour.
struct Ratio {
    long num = 0, den = 1;
};

// num / den to the nearest integer, halves to the even neighbour (num >= 0, den > 0).
long RoundHalfEven(long num, long den) {
    long q = num / den, twice_rest = 2 * (num % den);
    if (twice_rest > den || (twice_rest == den && q % 2 == 1)) ++q;
    return q;
}

struct State {
    pc::memory::Block line_table;
    std::string by_line;
    int line_count = 0;
    int top_line = 1;
    Ratio percent_per_line;   // 100 / N
    Ratio lines_per_percent;  // N / 100
    int last_bar_length = no_bar;
    bool last_bar_odd = false;
} state;

std::uint8_t* Slot(int i) {
    return state.line_table.get() + std::size_t(i) * line_slot_bytes;
}

// Writes blanks in the current colours from the cursor column up to and including `last`.
void BlankTo(int last) {
    for (int column = con::WhereX(); column <= last; ++column) con::WriteChar(' ');
}

// The window's 16 rows from the top line on; `last` is the last column blanked after a line.
void PaintWindow(int last) {
    for (int row = first_window_row; row <= last_window_row; ++row) {
        con::GotoXY(2, row);
        ansi::InterpretAnsi(LineAt(state.top_line + row - first_window_row));
        if (con::WhereX() < last) BlankTo(last);
    }
}

void DrawViewerFrame() {
    screen::DecodeCrunched(assets::screen_viewer, screen::TextScreen(),
                           int(assets::screen_viewer_size));
    con::GotoXY(80, 1);
    con::TextBackground(0);
    con::WriteChar(' ');
    con::GotoXY(80, 23);
    con::TextColor(8);
    con::WriteChar(179);
}

// Spaced-out text whose first character is white and the next `grey` light grey.
void WriteShaded(int column, int row, std::string_view text, std::size_t grey) {
    con::GotoXY(column, row);
    con::TextColor(8);
    con::Write(text);
    con::GotoXY(column, row);
    con::TextColor(15);
    con::Write(text.substr(0, 1));
    if (grey == 0 || text.size() < 2) return;
    con::TextColor(7);
    con::Write(text.substr(1, grey));
}

void ScrollOutDownwards() {
    std::memset(screen::TextScreen(), 0, screen::row_bytes);
    for (int k = 0; k < screen::text_rows; ++k) {
        screen::MoveRows(1, 2, screen::text_rows - 1);
        screen::WaitRetrace(retrace);
    }
}

// Column by column from the left, two bytes at a time across every row; the last step of the
// bottom row has only the one byte left inside the screen.
void WipeInFromLeft(const std::uint8_t* caller) {
    std::uint8_t* text = screen::TextScreen();
    for (int s = 0; s < screen::row_bytes; ++s) {
        for (int row = 0; row < screen::text_rows; ++row) {
            int at = row * screen::row_bytes + s;
            int count = std::min(2, screen::screen_bytes - at);
            std::memcpy(text + at, caller + at, std::size_t(count));
        }
        con::Delay(wipe_delay_ms);
    }
}

struct Pulse {
    int level = pulse_top;
    bool rising = false;

    void Step() { screen::PulseDownStep(level, rising, pulse_bottom, pulse_top); }
};

// Acts on one character; true when it closes the viewer. `options` tells whether the
// options box was open this turn.
bool ActOn(std::uint8_t ch, std::string_view title, std::string_view save_name, bool& options) {
    int n = state.line_count;
    int& top = state.top_line;
    switch (ch) {
        case 71:  // Home
            top = 1;
            break;
        case 72:  // Up
            if (top > 1) --top;
            break;
        case 73:  // PgUp: 14 lines, so the old top row stays in sight
            top = top - 15 > 1 ? top - 14 : 1;
            break;
        case 79:  // End
            top = n - 15;
            break;
        case 80:  // Down
            if (top + 15 < n) ++top;
            break;
        case 81:  // PgDn
            top = top + 30 < n ? top + 15 : n - 15;
            break;
        case 13:
        case 27:
            return true;
        case 96:
        case 126:
            ShowOptionsDialog();
            options = true;
            break;
        case 83:  // S, and Delete's scan code
        case 115:
            SaveArticle(save_name, title);
            break;
    }
    return false;
}

// The counts of an opening; the status line's memory is forgotten, so that its first call
// draws the whole gauge.
void StartView(int lines, int top_line) {
    state.line_count = lines;
    state.top_line = top_line;
    state.percent_per_line = {100, lines};
    state.lines_per_percent = {lines, 100};
    state.last_bar_length = no_bar;
}

}  // namespace

void TakeLineTable() {
    state.line_table = pc::memory::GetMem(line_table_slots * line_slot_bytes);
}
void FreeLineTable() {
    state.line_table.reset();
}

void SplitLines(const std::uint8_t* buffer, std::size_t size, int lines) {
    if (!state.line_table) return;
    std::memset(state.line_table.get(), 0, line_table_slots * line_slot_bytes);
    if (lines < 0) return;
    lines = std::min(lines, max_article_lines);
    std::size_t at = 0;
    for (int i = 0; i <= lines && at < size; ++i) {
        std::uint8_t* slot = Slot(i);
        while (at < size) {
            std::uint8_t b = buffer[at++];
            if (b == cr) break;
            if (b == lf) continue;
            if (slot[0] < max_slot_chars) slot[1 + slot[0]++] = b;
        }
    }
}

std::string_view LineAt(int i) {
    if (!state.line_table || i < 0 || i >= line_table_slots) return {};
    const std::uint8_t* slot = Slot(i);
    return {reinterpret_cast<const char*>(slot + 1), slot[0]};
}

std::string_view ByLine() {
    return state.by_line;
}
int LineCount() {
    return state.line_count;
}
int TopLine() {
    return state.top_line;
}

void DrawStatusLine() {
    if (state.line_count <= 0) return;  // no article opened yet
    int shown = state.top_line + 15;
    const Ratio& ppl = state.percent_per_line;
    const Ratio& lpp = state.lines_per_percent;
    long percent = RoundHalfEven(shown * ppl.num, ppl.den);
    if (percent > 98) percent = 100;  // 99 would say the end is not in sight when it is
    bool odd = percent % 2 == 1;
    int length = int(RoundHalfEven(shown * lpp.den, lpp.num * 2));

    con::GotoXY(3, gauge_row);
    con::TextColor(8);
    if (length != state.last_bar_length || odd != state.last_bar_odd) {
        if (length != state.last_bar_length && !odd) {
            for (int i = 0; i < length; ++i) con::WriteChar(full_cell);
        } else {
            for (int i = 0; i < length - 1; ++i) con::WriteChar(full_cell);
            con::WriteChar(half_cell);
        }
        for (int i = length; i < gauge_cells; ++i) con::WriteChar(empty_cell);
    }
    con::GotoXY(56, gauge_row);
    con::TextColor(15);
    std::string field = std::to_string(percent);
    con::Write(percent == 100 ? field + "%" : std::string(2 - field.size(), ' ') + field + " %");
    state.last_bar_length = length;
    state.last_bar_odd = odd;
}

void ShowArticle(const std::uint8_t* buffer, int lines, std::string_view title,
                 std::string_view heading, std::string_view save_name, std::size_t text_bytes) {
    const std::string own_title(title), own_heading(heading), own_save_name(save_name);
    // The window needs 16 lines and the table holds 200.
    lines = std::clamp(lines, min_article_lines, max_article_lines);
    pc::memory::Block caller = pc::memory::GetMem(screen::screen_bytes);
    std::memcpy(caller.get(), screen::TextScreen(), screen::screen_bytes);

    SplitLines(buffer, std::min(text_bytes, std::size_t(article_buffer_bytes)), lines);
    Pulse pulse;
    StartView(lines, 1);
    state.by_line = std::string(LineAt(0).substr(0, by_line_chars));
    pc::memory::Block composed = pc::memory::GetMem(screen::screen_bytes);

    ScrollOutDownwards();
    screen::SetDacRegister(3, 0, 42, 42);
    std::uint8_t red, green, blue;
    screen::GetDacRegister(1, red, green, blue);
    screen::SetDacRegister(1, 0, 0, 42);
    std::memset(screen::TextScreen(), 0, screen::screen_bytes);
    screen::SavePalette();
    screen::BlackPalette();

    DrawViewerFrame();
    DrawStatusLine();
    con::GotoXY(28, 5);
    con::TextColor(8);
    ansi::InterpretAnsi(state.by_line);
    PaintWindow(79);
    WriteShaded(16, 2, own_heading, 4);
    WriteShaded(25, 4, own_title, 0);

    std::memcpy(composed.get(), screen::TextScreen(), screen::screen_bytes);
    std::memset(screen::TextScreen(), 0, screen::screen_bytes);
    screen::RestorePalette();
    screen::ScrollInFromBottom(composed.get());

    for (bool done = false; !done;) {
        if (CurrentOptions().flashing) {
            screen::WaitRetrace(retrace);
            screen::SetDacRegister(4, std::uint8_t(pulse.level), 0, 0);
            con::Delay(pulse_delay_ms);
            pulse.Step();
        } else {
            pulse = Pulse{};
            screen::SetDacRegister(4, pulse_top, 0, 0);
        }
        if (!con::KeyPressed()) continue;
        // An extended key comes as 0 (no action) and, on the next turn, its scan code.
        bool options = false;
        done = ActOn(con::ReadKey(), own_title, own_save_name, options);
        if (!options) PaintWindow(80);
        DrawStatusLine();
        con::TextColor(7);
    }

    screen::SetDacRegister(5, 0, 0, 42);
    screen::SetDacRegister(4, 42, 0, 0);
    screen::ReplaceAttribute(screen::TextScreen(), 1, 5);
    screen::SetDacRegister(1, red, green, blue);
    WipeInFromLeft(caller.get());
    composed.reset();
    caller.reset();
}

void ResetArticleViewer() {
    state = State{};
}

namespace testing {
void SetView(int lines, int top_line) {
    StartView(lines, top_line);
}
}  // namespace testing

}  // namespace content

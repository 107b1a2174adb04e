/*
 * Interprets a byte stream that mixes plain text, ANSI escape sequences, AVATAR codes and ANSI
 * music, and carries it out on the text console. InterpretAnsi passes each byte to Feed, which
 * picks a handler by the current mode; the handler draws, stores an argument or changes the mode.
 * Everything between bytes lives in one file-wide AnsiState, so a sequence may begin in one string
 * and end in the next. CSI parameters, AVATAR arguments and the repeated character share its
 * params array, so a sequence has to set the slots it reads. Cursor and text go through the
 * console, region work through the video services.
 */
#include "ansi/interpreter.h"

#include <algorithm>

#include "ansi/music.h"
#include "ansi/video_services.h"
#include "screen/console.h"

namespace ansi {
namespace {

namespace console = screen::console;

constexpr std::uint8_t esc = 27;
constexpr std::uint8_t ctrl_l = 12, ctrl_n = 14, ctrl_v = 22, ctrl_y = 25;
constexpr std::uint8_t start_attribute = 3;
constexpr int last_tab_column = 72;

// The handlers fill params from slot 1, so that p[1] is the first argument; slot 0 stays unused.
AnsiState state;

std::uint8_t Column() {
    return std::uint8_t(console::WhereX());
}
std::uint8_t Row() {
    return std::uint8_t(console::WhereY());
}
std::uint8_t Width() {
    return ScreenInfo().columns;
}
std::uint8_t Height() {
    return ScreenInfo().rows;
}

// Targets are bytes, as the console's positions were: a move past 0 or 255 wraps, and the
// console ignores a target off the screen, so nothing outside it is ever touched.
void GoTo(std::uint8_t column, std::uint8_t row) {
    console::GotoXY(column, row);
}

void Write(std::uint8_t ch) {
    console::WriteChar(ch);
}

// In insert mode the rest of the line is shifted first, then the write lands in the opened cell
// and advances the cursor. Code that calls Write directly bypasses insert mode.
void Put(std::uint8_t ch) {
    if (state.insertMode) InsertCharAt(Column(), Row(), ch);
    Write(ch);
}

void ClearToEndOfLine() {
    FillRegion(Column(), Row(), Width(), Row(), ' ');
}

// The attribute is set before the clear because ClrScr fills the screen with the console's current
// attribute.
void Reset() {
    state.state = AnsiMode::Normal;
    state.attribute = start_attribute;
    console::SetTextAttr(start_attribute);
    console::ClrScr();
    state.insertMode = false;
}

// Stops are the columns divisible by 8: column 1 goes to 8, and column 8 to (8 / 8 + 1) * 8 = 16.
// From column 72 on, a tab starts a new line instead.
void Tab() {
    std::uint8_t column = Column();
    if (column >= last_tab_column) {
        Write('\r');
        Write('\n');
    } else {
        GoTo(std::uint8_t((column / 8 + 1) * 8), Row());
    }
}

// --- music ---

void PlayMusicBuffer() {
    if (state.musicLength == 0) return;
    std::string_view tune(state.music, state.musicLength);
    // The length is cleared before playing; the view still covers the bytes, which stay in
    // state.music.
    state.musicLength = 0;
    PlayAnsiMusic(tune);
}

// Takes upper-case bytes. Carriage return plays what has been gathered but stays in music mode,
// and a line feed is skipped. A byte that is no music character ends the mode and is itself
// dropped, not shown.
void CollectMusic(std::uint8_t m) {
    state.state = AnsiMode::Music;
    if (m == esc) {
        state.state = AnsiMode::Escape;
    } else if (m == ctrl_n) {
        state.state = AnsiMode::Normal;
    } else if (m == '\r') {
        PlayMusicBuffer();
    } else if (m == '\n') {
    } else if (IsAnsiMusicChar(m)) {
        // A full buffer is played before the next byte is stored, so a long tune sounds in pieces
        // and the index stays inside the buffer.
        if (state.musicLength >= music_buffer_chars) PlayMusicBuffer();
        state.music[state.musicLength++] = char(m);
    } else {
        state.state = AnsiMode::Normal;
    }
}

std::uint8_t UpCase(std::uint8_t ch) {
    return ch >= 'a' && ch <= 'z' ? std::uint8_t(ch - 'a' + 'A') : ch;
}

// --- CSI ---

std::uint8_t AtLeastOne(std::uint8_t n) {
    return n == 0 ? 1 : n;
}

// ANSI colour order (red before blue) to the PC's (blue before red).
constexpr std::uint8_t pc_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Changes the running attribute: bits 0-2 foreground, bit 3 bright, bits 4-6 background, bit 7
// blink. Codes not listed leave it as it is. The caller hands the result to the console.
void ApplySgr(std::uint8_t code) {
    std::uint8_t& a = state.attribute;
    if (code == 0) {
        a = 0x07;
    } else if (code == 1) {
        a |= 0x08;
    } else if (code == 4) {
        a = std::uint8_t((a & 0xF8) | 1);
    } else if (code == 5) {
        a |= 0x80;
    } else if (code == 7) {
        // Swaps foreground and background but leaves the bright and blink bits in place: 0x1E
        // becomes 0x08 | 0x60 | 0x01 = 0x69.
        a = std::uint8_t((a & 0x88) | (a & 0x07) << 4 | (a & 0x70) >> 4);
    } else if (code == 8) {
        a &= 0x88;
    } else if (code >= 30 && code <= 37) {
        a = std::uint8_t((a & 0xF8) | pc_colour[code - 30]);
    } else if (code >= 40 && code <= 47) {
        a = std::uint8_t((a & 0x8F) | pc_colour[code - 40] << 4);
    }
}

// Modes 0 and 1 work in two parts, the cursor's own row and the whole rows below or above it. Mode
// 1 stops one cell before the cursor.
void EraseInDisplay(std::uint8_t n) {
    std::uint8_t column = Column(), row = Row();
    if (n == 0) {
        ClearToEndOfLine();
        FillRegion(1, std::uint8_t(row + 1), Width(), Height(), ' ');
    } else if (n == 1) {
        FillRegion(1, 1, Width(), std::uint8_t(row - 1), ' ');
        FillRegion(1, row, std::uint8_t(column - 1), row, ' ');
    } else if (n == 2) {
        // An AVATAR fill may have left another attribute on the console, so the running one is put
        // back before the clear.
        console::SetTextAttr(state.attribute);
        console::ClrScr();
    }
}

void EraseInLine(std::uint8_t n) {
    std::uint8_t column = Column(), row = Row();
    if (n == 0)
        ClearToEndOfLine();
    else if (n == 1)
        FillRegion(1, row, std::uint8_t(column - 1), row, ' ');
    else if (n == 2)
        FillRegion(1, row, Width(), row, ' ');
}

// Must list the same letters as the switch in RunFinal: a letter missing here makes CsiByte drop
// the sequence before RunFinal sees it.
bool IsFinal(std::uint8_t ch) {
    switch (ch) {
        case '@':
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'H':
        case 'J':
        case 'K':
        case 'L':
        case 'M':
        case 'P':
        case 'f':
        case 'm':
        case 's':
        case 'u':
            return true;
    }
    return false;
}

void RunFinal(std::uint8_t final) {
    std::uint8_t* p = state.params;
    std::uint8_t column = Column(), row = Row();
    std::uint8_t n = AtLeastOne(p[1]);
    // Set before the switch, so that 'M' can still choose music mode.
    state.state = AnsiMode::Normal;
    switch (final) {
        case 'A':
            GoTo(column, std::uint8_t(row - n));
            break;
        case 'B':
            GoTo(column, std::uint8_t(row + n));
            break;
        case 'C':
            // Moves by writing blanks, so the cells passed over are erased.
            for (int i = 0; i < n; ++i) Write(' ');
            break;
        case 'D':
            GoTo(std::uint8_t(column - n), row);
            break;
        case 'H':
        case 'f':
            // The row comes first in the sequence but second in GoTo: ESC[5;10H goes to column 10,
            // row 5. A missing number is 0 and becomes 1.
            GoTo(AtLeastOne(p[2]), AtLeastOne(p[1]));
            break;
        case 'J':
            // Takes p[1] rather than n, because 0 and 1 are different modes here and in 'K'.
            EraseInDisplay(p[1]);
            break;
        case 'K':
            EraseInLine(p[1]);
            break;
        case 'L':
            ScrollRegionDown(1, row, Width(), Height(), n);
            break;
        case 'M':
            // Without a number, or with a single 0, this opens a tune; otherwise it scrolls lines.
            if (state.count == 1 && p[1] == 0) {
                state.musicLength = 0;
                state.state = AnsiMode::MusicStart;
            } else {
                ScrollRegionUp(1, std::uint8_t(row + 1), Width(), Height(), n);
            }
            break;
        case 'P':
            for (int i = 0; i < n; ++i) DeleteCharAt(column, row);
            break;
        case '@':
            for (int i = 0; i < n; ++i) InsertCharAt(column, row, ' ');
            break;
        case 'm':
            // The count is 1 even when no number was given, so ESC[m applies code 0 and returns to
            // 0x07.
            for (int i = 1; i <= state.count; ++i) ApplySgr(p[i]);
            console::SetTextAttr(state.attribute);
            break;
        case 's':
            state.savedColumn = column;
            state.savedRow = row;
            break;
        case 'u':
            GoTo(state.savedColumn, state.savedRow);
            break;
    }
}

void CsiByte(std::uint8_t ch) {
    // An escape inside a sequence abandons it: its opening is shown as text, its parameters are
    // lost, and the new escape is held.
    if (ch == esc) {
        Put(esc);
        Put('[');
        state.state = AnsiMode::Escape;
    } else if (ch >= '0' && ch <= '9') {
        std::uint8_t& p = state.params[state.count];
        // Kept modulo 256: the digits of 300 give 3, 30, then 44.
        p = std::uint8_t(p * 10 + (ch - '0'));
    } else if (ch == ';') {
        // At the limit the count stays on the last slot, and the digits of any further parameter
        // are appended to that one.
        state.count = std::uint8_t(std::min(state.count + 1, max_csi_params));
    } else if (IsFinal(ch)) {
        RunFinal(ch);
    } else {
        state.state = AnsiMode::Normal;
    }
}

// --- AVATAR ---

void StartArgs(int command, int bytes) {
    state.avatarCommand = command;
    state.remaining = bytes;
    state.count = 1;
    state.state = AnsiMode::AvatarArgs;
}

void AvatarCommandByte(std::uint8_t code) {
    std::uint8_t column = Column(), row = Row();
    // Most commands end insert mode. Code 1 does so later, when its attribute byte arrives; 9
    // turns it on and 25 leaves it alone.
    if ((code >= 2 && code <= 8) || (code >= 10 && code <= 14)) state.insertMode = false;
    state.state = AnsiMode::Normal;
    switch (code) {
        case 1:
            state.state = AnsiMode::AvatarAttribute;
            break;
        case 2:
            state.attribute |= 0x80;
            console::SetTextAttr(state.attribute);
            break;
        case 3:
            if (row > 1) GoTo(column, std::uint8_t(row - 1));
            break;
        case 4:
            GoTo(column, std::uint8_t(row + 1));
            break;
        case 5:
            GoTo(std::uint8_t(column + 1), row);
            break;
        case 6:
            if (column > 1) GoTo(std::uint8_t(column - 1), row);
            break;
        case 7:
            ClearToEndOfLine();
            break;
        case 8:
            state.state = AnsiMode::AvatarRow;
            break;
        case 9:
            state.insertMode = true;
            break;
        case 10:
            StartArgs(1, 5);
            break;
        case 11:
            StartArgs(2, 5);
            break;
        case 12:
            StartArgs(3, 3);
            break;
        case 13:
            StartArgs(4, 4);
            break;
        case 14:
            DeleteCharAt(column, row);
            break;
        case 25:
            StartArgs(5, 1);
            break;
        default:
            // An unknown code is skipped, and the next byte is again read as a command.
            state.state = AnsiMode::AvatarCommand;
    }
}

// Pattern bytes past the buffer's end all land in its last slot, where the count ends up:
// a pattern longer than the buffer keeps the bytes that fit.
void WritePattern(int count_slot) {
    std::uint8_t* p = state.params;
    // The second bound keeps the count byte out of the text when the pattern was cut short by the
    // buffer.
    int last = std::min(p[1] + 2, count_slot - 1);
    std::uint8_t times = p[count_slot];
    for (state.repeatLeft = times; state.repeatLeft > 0; --state.repeatLeft)
        for (int i = 2; i <= last; ++i) Write(p[i]);
}

// last_slot: where the final argument byte went.
void RunAreaCommand(int last_slot) {
    std::uint8_t* p = state.params;
    std::uint8_t x = Column(), y = Row();
    state.state = AnsiMode::Normal;
    switch (state.avatarCommand) {
        case 1:
            // AVATAR sends rows before columns, while the scroll calls take columns first, hence
            // the crossed indexes. The line count is p[1].
            ScrollRegionUp(p[3], p[2], p[5], p[4], p[1]);
            break;
        case 2:
            ScrollRegionDown(p[3], p[2], p[5], p[4], p[1]);
            break;
        case 3:
            // Only the console's attribute changes, not state.attribute, so the next SGR sequence
            // builds on the earlier colours.
            console::SetTextAttr(p[1]);
            FillRegion(x, y, std::uint8_t(x + p[3]), std::uint8_t(y + p[2]), ' ');
            break;
        case 4:
            console::SetTextAttr(p[1]);
            FillRegion(x, y, std::uint8_t(x + p[4]), std::uint8_t(y + p[3]), p[2]);
            break;
        case 5:
            // The count of stored bytes is not reset, so the pattern begins in slot 2 behind its
            // length byte. A length byte of 2 brings four more bytes: slots 2 to 4 are written as
            // text and slot 5 says how often.
            state.remaining = p[1] + 2;
            state.avatarCommand = 6;
            state.state = AnsiMode::AvatarArgs;
            break;
        case 6:
            WritePattern(last_slot);
            break;
    }
}

// The slot stops at avatar_buffer_bytes, which params must therefore have as a valid index. Bytes
// beyond it are still counted off, so the stream stays in step after an overlong pattern.
void AvatarArgByte(std::uint8_t b) {
    int slot = state.count;
    state.params[slot] = b;
    state.count = std::uint8_t(std::min(slot + 1, avatar_buffer_bytes));
    if (--state.remaining <= 0) RunAreaCommand(slot);
}

// --- the state machine ---

void NormalByte(std::uint8_t ch) {
    switch (ch) {
        case '\t':
            Tab();
            break;
        case esc:
            state.state = AnsiMode::Escape;
            break;
        case ctrl_l:
            Reset();
            break;
        case ctrl_y:
            state.state = AnsiMode::RepeatChar;
            break;
        case ctrl_v:
            state.state = AnsiMode::AvatarCommand;
            break;
        default:
            Put(ch);
    }
}

// Decides what a held escape was. Unless it opens a sequence or precedes a reset, it is printed as
// a character; after a second escape, that one is held in its place.
void EscapeByte(std::uint8_t ch) {
    switch (ch) {
        case esc:
            Put(esc);
            break;
        case '[':
            state.count = 1;
            // Slots may hold leftovers from AVATAR arguments or a repeat, and a parameter that is
            // not given must read as 0.
            std::fill(state.params + 1, state.params + 1 + max_csi_params, 0);
            state.state = AnsiMode::Csi;
            break;
        case ctrl_l:
            Reset();
            break;
        case ctrl_y:
            Put(esc);
            state.state = AnsiMode::RepeatChar;
            break;
        case ctrl_v:
            Put(esc);
            state.state = AnsiMode::AvatarCommand;
            break;
        default:
            Put(esc);
            Put(ch);
            state.state = AnsiMode::Normal;
    }
}

void Feed(std::uint8_t ch) {
    switch (state.state) {
        case AnsiMode::Normal:
            NormalByte(ch);
            break;
        case AnsiMode::Escape:
            EscapeByte(ch);
            break;
        case AnsiMode::Csi:
            CsiByte(ch);
            break;
        // The byte to repeat is taken as it is, even a control code, and the next byte is the
        // count: ctrl_y, '-', 5 puts five dashes, and a count of 0 puts none.
        case AnsiMode::RepeatChar:
            state.params[1] = ch;
            state.state = AnsiMode::RepeatCount;
            break;
        case AnsiMode::RepeatCount:
            state.state = AnsiMode::Normal;
            for (state.repeatLeft = ch; state.repeatLeft > 0; --state.repeatLeft)
                Put(state.params[1]);
            break;
        case AnsiMode::AvatarCommand:
            AvatarCommandByte(ch);
            break;
        case AnsiMode::AvatarAttribute:
            state.attribute = ch;
            console::SetTextAttr(ch);
            state.insertMode = false;
            state.state = AnsiMode::Normal;
            break;
        case AnsiMode::AvatarRow:
            state.params[1] = ch;
            state.state = AnsiMode::AvatarColumn;
            break;
        case AnsiMode::AvatarColumn:
            GoTo(ch, state.params[1]);
            state.insertMode = false;
            state.state = AnsiMode::Normal;
            break;
        case AnsiMode::AvatarArgs:
            AvatarArgByte(ch);
            break;
        case AnsiMode::MusicStart:
            // The optional letter after ESC[M is swallowed; any other byte already belongs to the
            // tune.
            if (ch == 'F' || ch == 'B')
                state.state = AnsiMode::Music;
            else
                CollectMusic(UpCase(ch));
            break;
        case AnsiMode::Music:
            CollectMusic(UpCase(ch));
            break;
    }
    // Catches every way out of music mode in one place, so no handler has to play the rest of the
    // tune itself. With an empty buffer the call does nothing.
    if (state.state != AnsiMode::MusicStart && state.state != AnsiMode::Music) PlayMusicBuffer();
}

}  // namespace

// Forgets any half-read sequence, but unlike Reset does not clear the screen.
void ResetAnsiInterpreter() {
    state = AnsiState{};
    console::SetTextAttr(start_attribute);
}

// A tune still open when the text ends stays buffered until a later byte completes it.
void InterpretAnsi(std::string_view text) {
    for (char c : text) Feed(std::uint8_t(c));
}

// Refers to the live state, which changes as more text is interpreted.
const AnsiState& CurrentAnsiState() {
    return state;
}

}  // namespace ansi

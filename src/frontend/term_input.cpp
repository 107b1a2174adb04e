#include "frontend/term_input.h"

#include <cstdlib>

namespace frontend::term {
namespace {

using Type = TermEvent::Type;

constexpr char esc = 0x1B;
constexpr int ctrl_c = 0x03, ctrl_z = 0x1A, ctrl_backslash = 0x1C;
// The kitty protocol's modifier bits (its field is 1 + these).
constexpr int mod_shift = 1, mod_ctrl = 4;
// No key's sequence has longer parameters. Past this a sequence is no key, and is dropped as it
// grows: a paste of "ESC [" and endless digits must neither be held in full nor rescanned from
// its start at every read.
constexpr std::size_t max_sequence_parameters = 64;

TermEvent Only(Type type) {
    return {type, {}, false, KeyKind::press};
}

TermEvent Key(std::string_view code, bool shift = false, KeyKind kind = KeyKind::press) {
    return {Type::key, code, shift, kind};
}

struct CharKey {
    char ch;
    std::string_view code;
    bool shift;
};

// The characters of the US layout that are not letters or digits.
constexpr CharKey punctuation[] = {
    {' ', "Space", false},      {'-', "Minus", false},        {'_', "Minus", true},
    {'=', "Equal", false},      {'+', "Equal", true},         {'[', "BracketLeft", false},
    {'{', "BracketLeft", true}, {']', "BracketRight", false}, {'}', "BracketRight", true},
    {'\\', "Backslash", false}, {'|', "Backslash", true},     {';', "Semicolon", false},
    {':', "Semicolon", true},   {'\'', "Quote", false},       {'"', "Quote", true},
    {'`', "Backquote", false},  {'~', "Backquote", true},     {',', "Comma", false},
    {'<', "Comma", true},       {'.', "Period", false},       {'>', "Period", true},
    {'/', "Slash", false},      {'?', "Slash", true},         {'!', "Digit1", true},
    {'@', "Digit2", true},      {'#', "Digit3", true},        {'$', "Digit4", true},
    {'%', "Digit5", true},      {'^', "Digit6", true},        {'&', "Digit7", true},
    {'*', "Digit8", true},      {'(', "Digit9", true},        {')', "Digit0", true},
};

constexpr std::string_view letters[] = {"KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG",
                                        "KeyH", "KeyI", "KeyJ", "KeyK", "KeyL", "KeyM", "KeyN",
                                        "KeyO", "KeyP", "KeyQ", "KeyR", "KeyS", "KeyT", "KeyU",
                                        "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ"};
constexpr std::string_view digits[] = {"Digit0", "Digit1", "Digit2", "Digit3", "Digit4",
                                       "Digit5", "Digit6", "Digit7", "Digit8", "Digit9"};

// A key by the character (or control code) it types; empty code for none.
CharKey OfCharacter(int ch) {
    if (ch >= 'a' && ch <= 'z') return {char(ch), letters[ch - 'a'], false};
    if (ch >= 'A' && ch <= 'Z') return {char(ch), letters[ch - 'A'], true};
    if (ch >= '0' && ch <= '9') return {char(ch), digits[ch - '0'], false};
    switch (ch) {
        case '\r':
        case '\n':
            return {char(ch), "Enter", false};
        case '\t':
            return {char(ch), "Tab", false};
        case 0x7F:
        case 0x08:
            return {char(ch), "Backspace", false};
        case esc:
            return {char(ch), "Escape", false};
    }
    for (const CharKey& k : punctuation)
        if (k.ch == ch) return k;
    return {char(ch), {}, false};
}

// Keys by the final byte of CSI 1;M X or SS3 X.
std::string_view OfFinal(char final) {
    switch (final) {
        case 'A':
            return "ArrowUp";
        case 'B':
            return "ArrowDown";
        case 'C':
            return "ArrowRight";
        case 'D':
            return "ArrowLeft";
        case 'H':
            return "Home";
        case 'F':
            return "End";
        case 'P':
            return "F1";
        case 'Q':
            return "F2";
        case 'R':
            return "F3";
        case 'S':
            return "F4";
    }
    return {};
}

// Keys by the number of CSI N ~.
std::string_view OfTildeNumber(int n) {
    switch (n) {
        case 1:
        case 7:
            return "Home";
        case 2:
            return "Insert";
        case 3:
            return "Delete";
        case 4:
        case 8:
            return "End";
        case 5:
            return "PageUp";
        case 6:
            return "PageDown";
        case 11:
            return "F1";
        case 12:
            return "F2";
        case 13:
            return "F3";
        case 14:
            return "F4";
        case 15:
            return "F5";
        case 17:
            return "F6";
        case 18:
            return "F7";
        case 19:
            return "F8";
        case 20:
            return "F9";
        case 21:
            return "F10";
        case 23:
            return "F11";
        case 24:
            return "F12";
    }
    return {};
}

// The kitty protocol's own numbers for keys without a character (its keypad and modifier keys
// are left out: modifiers travel with the keys they modify).
std::string_view OfKittyNumber(int n) {
    switch (n) {
        case 57414:
            return "NumpadEnter";
        case 57411:
            return "NumpadMultiply";
    }
    return {};
}

// The parameters of a CSI sequence: numbers split by ';', each with sub-numbers after ':'.
struct Params {
    int first = 1;
    int modifiers = 0;  // the kitty protocol's bits
    KeyKind kind = KeyKind::press;
    bool has_kind = false;
};

int Number(std::string_view s, int fallback) {
    if (s.empty()) return fallback;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return fallback;
        v = v * 10 + (c - '0');
        if (v > 1'000'000) return fallback;
    }
    return v;
}

Params ParseParams(std::string_view p) {
    Params out;
    std::size_t semi = p.find(';');
    std::string_view first = p.substr(0, semi);
    out.first = Number(first.substr(0, first.find(':')), 1);
    if (semi == std::string_view::npos) return out;
    std::string_view second = p.substr(semi + 1);
    second = second.substr(0, second.find(';'));
    std::size_t colon = second.find(':');
    out.modifiers = std::max(0, Number(second.substr(0, colon), 1) - 1);
    if (colon != std::string_view::npos) {
        int k = Number(second.substr(colon + 1), 1);
        out.has_kind = true;
        out.kind = k == 3 ? KeyKind::release : k == 2 ? KeyKind::repeat : KeyKind::press;
    }
    return out;
}

void Emit(std::string_view code, const Params& p, std::vector<TermEvent>& out) {
    if (!code.empty()) out.push_back(Key(code, p.modifiers & mod_shift, p.kind));
}

// CSI number u: the key's Unicode code point (unshifted) or the protocol's own number.
void EmitKittyKey(const Params& p, std::vector<TermEvent>& out) {
    const bool ctrl = p.modifiers & mod_ctrl;
    if (ctrl && p.kind == KeyKind::press && (p.first == 'c' || p.first == 'z' || p.first == '\\')) {
        out.push_back(Only(p.first == 'c'   ? Type::interrupt
                           : p.first == 'z' ? Type::suspend
                                            : Type::quit));
        return;
    }
    std::string_view code = p.first < 128 ? OfCharacter(p.first).code : OfKittyNumber(p.first);
    if (p.first >= 'A' && p.first <= 'Z') code = {};  // the protocol sends keys unshifted
    Emit(code, p, out);
}

void EmitSequence(std::string_view params, char final, std::vector<TermEvent>& out) {
    // CSI ? flags u answers the question for the keyboard protocol's flags; 2 is "report
    // event types".
    if (!params.empty() && params[0] == '?') {
        if (final == 'u' && (Number(params.substr(1), 0) & 2))
            out.push_back(Only(Type::releases_reported));
        return;
    }
    for (char c : params)
        if (c != ';' && c != ':' && (c < '0' || c > '9')) return;  // not a key
    Params p = ParseParams(params);
    if (final == 'u')
        EmitKittyKey(p, out);
    else if (final == '~')
        Emit(OfTildeNumber(p.first), p, out);
    else if (!(final == 'R' && !p.has_kind && p.first != 1))  // a cursor position report
        Emit(OfFinal(final), p, out);
}

}  // namespace

void KeyParser::Feed(std::string_view bytes, std::vector<TermEvent>& out) {
    pending_.append(bytes);
    while (!pending_.empty() && TakeOne(out)) {
    }
}

void KeyParser::Flush(std::vector<TermEvent>& out) {
    // Only an Esc, or an Esc with the start of a sequence that never ended, can be pending.
    if (!pending_.empty()) out.push_back(Key("Escape"));
    pending_.clear();
}

bool KeyParser::TakeOne(std::vector<TermEvent>& out) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(pending_[i]); };
    unsigned char b = byte(0);
    if (b != esc) {
        pending_.erase(0, 1);
        if (b == ctrl_c)
            out.push_back(Only(Type::interrupt));
        else if (b == ctrl_z)
            out.push_back(Only(Type::suspend));
        else if (b == ctrl_backslash)
            out.push_back(Only(Type::quit));
        else if (b < 0x80) {
            CharKey k = OfCharacter(b);
            if (!k.code.empty()) out.push_back(Key(k.code, k.shift));
        }
        // Bytes of other characters (UTF-8) type nothing the PC's US keyboard has.
        return true;
    }
    if (pending_.size() < 2) return false;
    char second = pending_[1];
    if (second == 'O') {  // SS3 X
        if (pending_.size() < 3) return false;
        Emit(OfFinal(pending_[2]), Params{}, out);
        pending_.erase(0, 3);
        return true;
    }
    if (second == '[') {
        for (std::size_t i = 2; i < pending_.size(); ++i) {
            unsigned char c = byte(i);
            if (c >= 0x40 && c <= 0x7E) {
                EmitSequence(std::string_view(pending_).substr(2, i - 2), char(c), out);
                pending_.erase(0, i + 1);
                return true;
            }
            if (c < 0x20 || c > 0x3F || i - 2 >= max_sequence_parameters) {
                pending_.erase(0, i);  // not a sequence after all: drop what was read
                return true;
            }
        }
        return false;
    }
    // Esc followed by anything else is the Esc key, then that key (Alt+key in a terminal).
    out.push_back(Key("Escape"));
    pending_.erase(0, 1);
    return true;
}

}  // namespace frontend::term

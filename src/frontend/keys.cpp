/*
 * Translates host keys into PC scan codes through one constant table, searched from the top by
 * either of its two names. A usage or code name stands in one row only, so the order of rows does
 * not change a result. Scan codes do repeat, as with the two Enter keys, so a search from scan
 * code back to host key would have more than one answer.
 */
#include "frontend/keys.h"

#include "pc/keyboard.h"

namespace frontend {
namespace {

namespace scan = pc::keyboard::scan;

// Both Enter keys, Ctrl keys and Alt keys are one key each to the machine (it sees no
// extended prefix).
constexpr HostKey keys[] = {
    {4, "KeyA", scan::a},
    {5, "KeyB", scan::b},
    {6, "KeyC", scan::c},
    {7, "KeyD", scan::d},
    {8, "KeyE", scan::e},
    {9, "KeyF", scan::f},
    {10, "KeyG", scan::g},
    {11, "KeyH", scan::h},
    {12, "KeyI", scan::i},
    {13, "KeyJ", scan::j},
    {14, "KeyK", scan::k},
    {15, "KeyL", scan::l},
    {16, "KeyM", scan::m},
    {17, "KeyN", scan::n},
    {18, "KeyO", scan::o},
    {19, "KeyP", scan::p},
    {20, "KeyQ", scan::q},
    {21, "KeyR", scan::r},
    {22, "KeyS", scan::s},
    {23, "KeyT", scan::t},
    {24, "KeyU", scan::u},
    {25, "KeyV", scan::v},
    {26, "KeyW", scan::w},
    {27, "KeyX", scan::x},
    {28, "KeyY", scan::y},
    {29, "KeyZ", scan::z},
    {30, "Digit1", scan::d1},
    {31, "Digit2", scan::d2},
    {32, "Digit3", scan::d3},
    {33, "Digit4", scan::d4},
    {34, "Digit5", scan::d5},
    {35, "Digit6", scan::d6},
    {36, "Digit7", scan::d7},
    {37, "Digit8", scan::d8},
    {38, "Digit9", scan::d9},
    {39, "Digit0", scan::d0},
    {40, "Enter", scan::enter},
    {41, "Escape", scan::esc},
    {42, "Backspace", scan::backspace},
    {43, "Tab", scan::tab},
    {44, "Space", scan::space},
    {45, "Minus", scan::minus},
    {46, "Equal", scan::equals},
    {47, "BracketLeft", scan::left_bracket},
    {48, "BracketRight", scan::right_bracket},
    {49, "Backslash", scan::backslash},
    {51, "Semicolon", scan::semicolon},
    {52, "Quote", scan::apostrophe},
    {53, "Backquote", scan::tilde},
    {54, "Comma", scan::comma},
    {55, "Period", scan::period},
    {56, "Slash", scan::slash},
    {57, "CapsLock", scan::caps_lock},
    {58, "F1", scan::f1},
    {59, "F2", scan::f2},
    {60, "F3", scan::f3},
    {61, "F4", scan::f4},
    {62, "F5", scan::f5},
    {63, "F6", scan::f6},
    {64, "F7", scan::f7},
    {65, "F8", scan::f8},
    {66, "F9", scan::f9},
    {67, "F10", scan::f10},
    {68, "F11", scan::f11},
    {69, "F12", scan::f12},
    {73, "Insert", scan::insert},
    {74, "Home", scan::home},
    {75, "PageUp", scan::pgup},
    {76, "Delete", scan::del},
    {77, "End", scan::end},
    {78, "PageDown", scan::pgdn},
    {79, "ArrowRight", scan::right},
    {80, "ArrowLeft", scan::left},
    {81, "ArrowDown", scan::down},
    {82, "ArrowUp", scan::up},
    {85, "NumpadMultiply", scan::keypad_star},
    {88, "NumpadEnter", scan::enter},
    {224, "ControlLeft", scan::ctrl},
    {225, "ShiftLeft", scan::left_shift},
    {226, "AltLeft", scan::alt},
    {228, "ControlRight", scan::ctrl},
    {229, "ShiftRight", scan::right_shift},
    {230, "AltRight", scan::alt},
};

}  // namespace

// The span points at the constant table itself, so it stays valid for the whole run and nothing
// needs freeing.
std::span<const HostKey> HostKeys() {
    return keys;
}

// The table's 16-bit usage is widened to int for the comparison, so a negative or too large
// `usage` matches no row instead of wrapping onto one. For example, 40 and 88 both give the Enter
// scan code.
std::uint8_t ScanCodeOfUsbUsage(int usage) {
    for (const HostKey& k : keys)
        if (k.usb_usage == usage) return k.scan_code;
    // Keys without a row end here, such as usage 50 or the keypad digits; a caller has to test for
    // 0 before pressing anything.
    return 0;
}

// The match is exact, including case: "KeyA" is found, "keya" or "A" is not.
std::uint8_t ScanCodeOfCode(std::string_view code) {
    for (const HostKey& k : keys)
        if (k.code == code) return k.scan_code;
    // An empty name also gets here, since no row has one.
    return 0;
}

}  // namespace frontend

// The keyboard controller's data port 0x60 and the BIOS keyboard buffer.
#pragma once

#include <cstdint>
#include <optional>

namespace pc::keyboard {

// Scan codes of set 1, as the keyboard controller delivers them (the break code adds 128):
// every key the machine knows, named once for the whole program.
namespace scan {
inline constexpr std::uint8_t esc = 1, d1 = 2, d2 = 3, d3 = 4, d4 = 5, d5 = 6, d6 = 7, d7 = 8,
                              d8 = 9, d9 = 10, d0 = 11, minus = 12, equals = 13, backspace = 14,
                              tab = 15;
inline constexpr std::uint8_t q = 16, w = 17, e = 18, r = 19, t = 20, y = 21, u = 22, i = 23,
                              o = 24, p = 25, left_bracket = 26, right_bracket = 27, enter = 28,
                              ctrl = 29;
inline constexpr std::uint8_t a = 30, s = 31, d = 32, f = 33, g = 34, h = 35, j = 36, k = 37,
                              l = 38, semicolon = 39, apostrophe = 40, tilde = 41, left_shift = 42,
                              backslash = 43;
inline constexpr std::uint8_t z = 44, x = 45, c = 46, v = 47, b = 48, n = 49, m = 50, comma = 51,
                              period = 52, slash = 53, right_shift = 54, keypad_star = 55, alt = 56,
                              space = 57, caps_lock = 58;
inline constexpr std::uint8_t f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65,
                              f8 = 66, f9 = 67, f10 = 68, f11 = 87, f12 = 88;
inline constexpr std::uint8_t home = 71, up = 72, pgup = 73, left = 75, right = 77, end = 79,
                              down = 80, pgdn = 81, insert = 82, del = 83;
inline constexpr std::uint8_t break_bit = 0x80;
}  // namespace scan
inline constexpr int buffer_keys = 16;
// The usual typematic setting: repeat after 500 ms, then 10.9 keys a second.
inline constexpr int repeat_delay_ms = 500;
inline constexpr int repeat_interval_us = 91743;

// A key goes down or comes up (the frontends call these in machine time).
void Press(std::uint8_t scan_code);
void Release(std::uint8_t scan_code);
bool IsDown(std::uint8_t scan_code);

// Port 0x60: the most recent make code, or the break code (scan code + 128) after a release.
std::uint8_t ReadPort60();
// Writes reach the keyboard, not the port's read side.
void WritePort60(std::uint8_t value);
std::uint8_t LastWrittenPort60();

// The BIOS keyboard service (interrupt 16h): a buffered key is a character and its scan code;
// character 0 marks an extended key.
struct BiosKey {
    std::uint8_t character;
    std::uint8_t scan_code;
};
bool KeyAvailable();
std::optional<BiosKey> TakeKey();
// Drops every buffered key.
void FlushBuffer();
// Keys put into the BIOS buffer, and keys taken or dropped from it, since power-on: the n-th
// key buffered has been read once n keys are gone.
std::uint64_t KeysBuffered();
std::uint64_t KeysGone();

// Held keys repeat; called as machine time advances.
void Tick(std::int64_t now_us);
// The machine time of the next typematic repeat, or the largest time when no key repeats.
std::int64_t NextRepeatUs();
// Counts every key event (press, release, repeat), so that a wait can tell one arrived.
std::uint64_t EventCount();
// Counts the program's looks at the keyboard that found no key: a look into the BIOS buffer
// while it is empty, or a poll of port 0x60 that finds a release (a read later than the last
// one, which found a release too, with no key taken from the buffer between). A program that
// looks and finds nothing is ready for the next key; a key script can wait for that.
std::uint64_t FruitlessLooks();

// Character of a key on the US layout, with or without Shift; 0 for keys without one.
std::uint8_t CharacterOf(std::uint8_t scan_code, bool shift);

void Reset();

}  // namespace pc::keyboard

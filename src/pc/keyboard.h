// The keyboard controller's data port 0x60 and the BIOS keyboard buffer.
#pragma once

#include <cstdint>
#include <optional>

namespace pc::keyboard {

// Scan codes of set 1, as the keyboard controller delivers them.
namespace scan {
inline constexpr std::uint8_t esc = 1, enter = 28, tilde = 41, space = 57, tab = 15,
                              left_shift = 42, right_shift = 54, up = 72, down = 80, left = 75,
                              right = 77, home = 71, end = 79, pgup = 73, pgdn = 81, del = 83,
                              f1 = 59, f11 = 87, f12 = 88;
}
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

// Held keys repeat; called as machine time advances.
void Tick(std::int64_t now_us);
// The machine time of the next typematic repeat, or the largest time when no key repeats.
std::int64_t NextRepeatUs();
// Counts every key event (press, release, repeat), so that a wait can tell one arrived.
std::uint64_t EventCount();

// Character of a key on the US layout, with or without Shift; 0 for keys without one.
std::uint8_t CharacterOf(std::uint8_t scan_code, bool shift);

void Reset();

}  // namespace pc::keyboard

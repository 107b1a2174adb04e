#include "pc/keyboard.h"

#include <array>
#include <deque>
#include <limits>

#include "pc/timer.h"

namespace pc::keyboard {
namespace {

struct State {
    // The program is started from the DOS prompt: the last key event the controller sent is
    // the release of that command line's Enter. A program that looks for a press in the port
    // must not find one before a key is touched.
    std::uint8_t port60 = scan::enter | 0x80;
    std::uint8_t last_written = 0;
    std::array<bool, 128> down{};
    std::deque<BiosKey> buffer;
    std::uint8_t repeating = 0;  // the key the typematic repeats, 0 for none
    std::int64_t next_repeat_us = 0;
    std::uint64_t events = 0;
    std::uint64_t buffered = 0, gone = 0;
    std::uint64_t fruitless_looks = 0;
    // The last read of port 0x60: when, whether it gave a release, and whether a key was taken
    // from the BIOS buffer since.
    std::int64_t port_read_us = -1;
    bool port_read_release = false, taken_since_port_read = false;
} state;

// Characters of the main block by scan code, US layout: unshifted and shifted.
constexpr const char* plain_row =
    "\0\x1b"
    "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 ";
constexpr const char* shift_row =
    "\0\x1b"
    "!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 ";
constexpr int row_length = 58;

bool ShiftHeld() {
    return state.down[scan::left_shift] || state.down[scan::right_shift];
}

void Buffer(std::uint8_t scan_code) {
    // A full BIOS buffer drops the key (the real one beeps).
    if (int(state.buffer.size()) >= buffer_keys) return;
    std::uint8_t ch = CharacterOf(scan_code, ShiftHeld());
    bool is_modifier = scan_code == scan::left_shift || scan_code == scan::right_shift ||
                       scan_code == scan::ctrl || scan_code == scan::alt ||
                       scan_code == scan::caps_lock;
    if (is_modifier) return;
    state.buffer.push_back({ch, scan_code});
    ++state.buffered;
}

}  // namespace

std::uint8_t CharacterOf(std::uint8_t scan_code, bool shift) {
    if (scan_code >= row_length) return 0;
    return std::uint8_t((shift ? shift_row : plain_row)[scan_code]);
}

void Press(std::uint8_t scan_code) {
    scan_code &= 0x7F;
    ++state.events;
    state.port60 = scan_code;
    state.down[scan_code] = true;
    Buffer(scan_code);
    state.repeating = scan_code;
    state.next_repeat_us = timer::NowUs() + repeat_delay_ms * 1000;
}

void Release(std::uint8_t scan_code) {
    scan_code &= 0x7F;
    ++state.events;
    state.port60 = std::uint8_t(scan_code | scan::break_bit);
    state.down[scan_code] = false;
    if (state.repeating == scan_code) state.repeating = 0;
}

bool IsDown(std::uint8_t scan_code) {
    return state.down[scan_code & 0x7F];
}

std::uint8_t ReadPort60() {
    // A program that polls the port (the intro) reads a release again and again as time
    // passes; the menus read it only right after taking a key, to see which key it was.
    bool release = state.port60 & scan::break_bit;
    std::int64_t now = timer::NowUs();
    if (release && state.port_read_release && now > state.port_read_us &&
        !state.taken_since_port_read)
        ++state.fruitless_looks;
    state.port_read_us = now;
    state.port_read_release = release;
    state.taken_since_port_read = false;
    return state.port60;
}
void WritePort60(std::uint8_t value) {
    // A write goes to the keyboard as a command byte; what the port reads stays the last key
    // event the keyboard sent.
    state.last_written = value;
}

std::uint8_t LastWrittenPort60() {
    return state.last_written;
}

bool KeyAvailable() {
    if (state.buffer.empty()) ++state.fruitless_looks;
    return !state.buffer.empty();
}

std::optional<BiosKey> TakeKey() {
    if (state.buffer.empty()) return std::nullopt;
    BiosKey k = state.buffer.front();
    state.buffer.pop_front();
    ++state.gone;
    state.taken_since_port_read = true;
    return k;
}

void FlushBuffer() {
    state.gone += state.buffer.size();
    state.buffer.clear();
}

std::uint64_t KeysBuffered() {
    return state.buffered;
}

std::uint64_t KeysGone() {
    return state.gone;
}

void Tick(std::int64_t now_us) {
    while (state.repeating && now_us >= state.next_repeat_us) {
        // A repeat is a fresh make code from the keyboard.
        ++state.events;
        state.port60 = state.repeating;
        Buffer(state.repeating);
        state.next_repeat_us += repeat_interval_us;
    }
}

std::int64_t NextRepeatUs() {
    return state.repeating ? state.next_repeat_us : std::numeric_limits<std::int64_t>::max();
}

std::uint64_t EventCount() {
    return state.events;
}

std::uint64_t FruitlessLooks() {
    return state.fruitless_looks;
}

void Reset() {
    state = State{};
}

}  // namespace pc::keyboard

// How long a key stays down on the machine. The menus look at port 0x60 once an animation step
// (a retrace and a 150 ms delay: 11 frames, about 157 ms) and, as on the PC, take a key
// released before they look for no key at all; a keyboard tap lasts 50 to 100 ms and a terminal
// sends no release at all. So every way a key reaches the machine (the window, the page, the
// terminal, the key scripts) holds it down at least min_key_hold_us.
#pragma once

#include <cstdint>
#include <vector>

namespace frontend {

// The menus' look at the keyboard: one retrace wait and 150 ms, 11 frames of the 70 Hz mode.
inline constexpr std::int64_t menu_poll_interval_us = 11 * 1'000'000 / 70;
inline constexpr std::int64_t min_key_hold_us = 200'000;
static_assert(min_key_hold_us > menu_poll_interval_us,
              "a tap must still be down when the menu next looks");

// Keys from a frontend that reports presses and releases (the window, the page): a press goes
// down at once; a release comes up at once if the key has been down min_key_hold_us, else
// then.
class TapHold {
public:
    void Down(std::uint8_t scan_code, std::int64_t now_us);
    void Up(std::uint8_t scan_code, std::int64_t now_us);
    // Releases the taps whose hold has passed by now_us.
    void ReleaseDue(std::int64_t now_us);
    // The machine time of the next such release, the largest time when none waits.
    std::int64_t NextReleaseUs() const;

private:
    struct Held {
        std::uint8_t scan_code;
        std::int64_t release_us;
    };
    std::vector<Held> held_;  // released by the reader, held on to their shortest hold
    std::int64_t pressed_us_[128] = {};
};

}  // namespace frontend

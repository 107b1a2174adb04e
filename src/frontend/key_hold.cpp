/*
 * Stretches short taps: a press goes straight to the machine, while an early release waits in a
 * list until ReleaseDue is called at or after its time.
 */
#include "frontend/key_hold.h"

#include <algorithm>
#include <limits>

#include "pc/keyboard.h"

namespace frontend {

void TapHold::Down(std::uint8_t scan_code, std::int64_t now_us) {
    // Dropping bit 7 also keeps the code inside the 128 entries of `pressed_us_`.
    scan_code &= 0x7F;
    auto held = std::find_if(held_.begin(), held_.end(),
                             [&](const Held& h) { return h.scan_code == scan_code; });
    // Tapped again while still held from the last tap: that one ends first.
    if (held != held_.end()) {
        pc::keyboard::Release(scan_code);
        // Left in the list, the old release would cut the new press short.
        held_.erase(held);
    }
    pc::keyboard::Press(scan_code);
    pressed_us_[scan_code] = now_us;
}

void TapHold::Up(std::uint8_t scan_code, std::int64_t now_us) {
    scan_code &= 0x7F;
    // Pressed at 1,000,000 and let go at 1,080,000, a key comes up at 1,200,000.
    std::int64_t until = pressed_us_[scan_code] + min_key_hold_us;
    if (now_us < until)
        held_.push_back({scan_code, until});
    else
        pc::keyboard::Release(scan_code);
}

void TapHold::ReleaseDue(std::int64_t now_us) {
    for (auto k = held_.begin(); k != held_.end();) {
        if (k->release_us > now_us) {
            ++k;
            continue;
        }
        pc::keyboard::Release(k->scan_code);
        k = held_.erase(k);
    }
}

std::int64_t TapHold::NextReleaseUs() const {
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    for (const Held& h : held_) next = std::min(next, h.release_us);
    return next;
}

}  // namespace frontend

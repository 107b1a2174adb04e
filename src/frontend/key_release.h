// When the keys a terminal sends go down and come up on the machine. A terminal sends presses
// and repeats but (without the kitty protocol) no releases, while the menus look at port 0x60
// only every menu_poll_interval_us (key_hold.h): a key released too early is never seen there. So
// one key is down at a time and the others queue behind it; a key comes up once the program has
// taken it from the BIOS buffer and it has been down for min_hold_us, or after unread_hold_us if
// nothing takes it (before the machine's own repeat would start). The same key again within
// repeat_gap_us of wall-clock time is the terminal's auto-repeat: it only keeps the key down. With
// real release events the key comes up at its release, still after min_hold_us.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "frontend/key_hold.h"

namespace frontend {

class KeyReleaseScheduler {
public:
    static constexpr std::int64_t min_hold_us = min_key_hold_us;
    static constexpr std::int64_t unread_hold_us = 450'000;
    static constexpr std::int64_t repeat_gap_us = 100'000;

    struct Action {
        bool down;
        std::uint8_t scan_code;
        bool shift;  // Shift goes down before the key and comes up after it
        bool operator==(const Action&) const = default;
    };

    // The terminal reports releases (the kitty keyboard protocol): presses wait for them.
    void UseReleaseEvents(bool on) { release_events_ = on; }

    // A key from the terminal at machine time now_us, wall-clock time wall_us.
    void Press(std::uint8_t scan_code, bool shift, std::int64_t now_us, std::int64_t wall_us);
    void Release(std::uint8_t scan_code, std::int64_t now_us);
    // The program took the key that is down from the BIOS buffer.
    void Taken();

    // What must happen to the machine's keyboard by now_us, in order.
    std::vector<Action> Due(std::int64_t now_us);
    // The machine time of the next action, the largest time when none waits.
    std::int64_t NextDueUs() const;
    bool Idle() const { return !down_ && queue_.empty(); }

private:
    struct Key {
        std::uint8_t scan_code;
        bool shift;
        std::int64_t wall_us;   // when the terminal last sent it
        std::int64_t seen_us;   // the same in machine time
        bool released = false;  // its release event arrived
    };

    std::int64_t ReleaseUs() const;

    bool release_events_ = false;
    bool down_ = false, taken_ = false;
    Key held_{};
    std::int64_t down_since_us_ = 0, released_at_us_ = 0;
    std::deque<Key> queue_;
};

}  // namespace frontend

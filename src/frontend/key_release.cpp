#include "frontend/key_release.h"

#include <algorithm>
#include <limits>

namespace frontend {
namespace {

// The PC's keyboard buffer holds 15 keys and drops what comes while it is full; so do the keys
// waiting here, so that a long paste cannot hold an Esc back for a minute.
constexpr std::size_t max_waiting_keys = 15;

}  // namespace

void KeyReleaseScheduler::Press(std::uint8_t scan_code, bool shift, std::int64_t now_us,
                                std::int64_t wall_us) {
    Key* last = !queue_.empty() ? &queue_.back() : down_ ? &held_ : nullptr;
    if (last && last->scan_code == scan_code && !last->released &&
        (release_events_ || wall_us - last->wall_us < repeat_gap_us)) {
        last->wall_us = wall_us;  // a repeat: the key stays down a little longer
        last->seen_us = now_us;
        return;
    }
    std::size_t waiting = queue_.size() + (down_ && !taken_ ? 1 : 0);
    if (waiting >= max_waiting_keys) return;
    queue_.push_back({scan_code, shift, wall_us, now_us});
}

void KeyReleaseScheduler::Release(std::uint8_t scan_code, std::int64_t now_us) {
    if (down_ && held_.scan_code == scan_code && !held_.released) {
        held_.released = true;
        released_at_us_ = now_us;
        return;
    }
    for (Key& k : queue_)
        if (k.scan_code == scan_code && !k.released) {
            k.released = true;
            return;
        }
}

void KeyReleaseScheduler::Taken() {
    if (down_) taken_ = true;
}

std::int64_t KeyReleaseScheduler::ReleaseUs() const {
    if (release_events_) {
        if (!held_.released) return std::numeric_limits<std::int64_t>::max();
        return std::max(released_at_us_, down_since_us_ + min_hold_us);
    }
    std::int64_t at = down_since_us_ + (taken_ ? min_hold_us : unread_hold_us);
    // While the terminal's repeats keep coming, the key is held.
    return std::max(at, held_.seen_us + repeat_gap_us);
}

std::int64_t KeyReleaseScheduler::NextDueUs() const {
    if (down_) return ReleaseUs();
    // A queued key goes down at once.
    return queue_.empty() ? std::numeric_limits<std::int64_t>::max()
                          : std::numeric_limits<std::int64_t>::min();
}

std::vector<KeyReleaseScheduler::Action> KeyReleaseScheduler::Due(std::int64_t now_us) {
    std::vector<Action> out;
    for (;;) {
        if (down_) {
            std::int64_t up = ReleaseUs();
            if (up > now_us) break;
            out.push_back({false, held_.scan_code, held_.shift});
            down_ = false;
            // The next key goes down at the same moment, so that no time passes between.
        }
        if (queue_.empty()) break;
        held_ = queue_.front();
        queue_.pop_front();
        down_ = true;
        taken_ = false;
        down_since_us_ = now_us;
        if (held_.released) released_at_us_ = now_us;
        out.push_back({true, held_.scan_code, held_.shift});
    }
    return out;
}

}  // namespace frontend

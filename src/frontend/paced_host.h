// The core of every frontend whose machine time follows the wall clock (the window, the
// terminal, the page): pacing, idling while the program waits for a key, the key-hold rule and
// when input is taken. A frontend supplies only what differs: how it sleeps until input
// arrives, how it takes its events into the machine and how it shows a frame.
#pragma once

#include <cstdint>

#include "frontend/hosts.h"
#include "frontend/key_hold.h"

namespace frontend {

class PacedHost : public FrontendHost {
public:
    // Behind the wall clock by more than this (a stall, a stopped process, a hidden tab), the
    // machine gives up the excess rather than racing to catch up.
    static constexpr std::int64_t max_lag_us = 250'000;
    // Sleeps shorter than this are not worth a system call.
    static constexpr std::int64_t min_sleep_us = 1000;
    // No single sleep is longer, so that a stop request is seen in time...
    static constexpr std::int64_t max_sleep_us = 100'000;
    // ...unless a signal wakes the sleep (exit_signals' pipe): then an idle screen wakes only
    // for what it shows, a key or the sound.
    static constexpr std::int64_t woken_sleep_us = 60'000'000;
    // How far machine time may run ahead of the wall clock while nothing is shown yet: a short
    // lead (the start-up's first wait for the retrace) is caught up after the first frame
    // rather than delaying it.
    static constexpr std::int64_t max_lead_before_display_us = 50'000;
    // A busy program syncs thousands of times a second: the frontend is asked for input when a
    // sleep saw some, and otherwise once this much wall time has passed since a sleep or the
    // frontend last looked.
    static constexpr std::int64_t input_poll_us = 10'000;

    explicit PacedHost(Settings& settings);

    // Plays the script, takes input, shows a new frame, then lets the wall clock catch up:
    // at most one sleep a displayed frame, however often the program looks at the beam.
    void Sync(std::int64_t now_us) final;
    std::int64_t NextEventUs() const override;
    // A program waiting for a key sleeps until input arrives, the wall clock reaches until_us,
    // or the screen would show something new by itself: what the program drew before it began
    // to wait, at the next frame, and then only a change of the blink or cursor phase; or
    // until the frontend's own next need (IdleWakeUs).
    std::int64_t Idle(std::int64_t now_us, std::int64_t until_us) final;

    // The start of the frame after now_us.
    static std::int64_t NextFrameUs(std::int64_t now_us);

protected:
    // Whether the frontend shows the machine yet (a window, the terminal's screen, the page's
    // canvas); before, nothing is presented and no input is taken.
    virtual bool Showing() const = 0;
    // Takes the frontend's state into the machine: asks for input events when `poll` (input
    // was seen, or input_poll_us passed); what must happen at every step besides.
    virtual void Service(std::int64_t now_us, bool poll) = 0;
    // Called at every step while showing; `new_frame` when the beam started another frame.
    virtual void Present(std::int64_t now_us, bool new_frame) = 0;
    // Sleeps at most `us` (at most LongestSleepUs()), less when input arrives; true when it did.
    virtual bool WaitForInput(std::int64_t us) = 0;
    // The longest single sleep: max_sleep_us where a stop request must be seen in time,
    // woken_sleep_us where a signal wakes it.
    virtual std::int64_t LongestSleepUs() const { return max_sleep_us; }
    // The machine gave up `us` of lag.
    virtual void Lagged(std::int64_t /*us*/) {}
    // The machine runs on without a sleep (it is behind, or it slept in this frame already).
    virtual void Busy() {}
    // The machine time of the next thing the frontend's own keys must do; the largest time
    // when none.
    virtual std::int64_t KeysDueUs() const;
    // The machine time by which a key wait must step again for the frontend's own sake (sound
    // to queue, SoundDueUs; a draw it put off); the largest time when none.
    virtual std::int64_t IdleWakeUs(std::int64_t now_us) const;
    // When a key wait must step again for the sound: the sound is made in machine time, and a
    // device that can play on for `spare_us` without more gets it in half that time, at the
    // next frame at the soonest.
    static std::int64_t SoundDueUs(std::int64_t now_us, std::int64_t spare_us);
    // A monotonic clock in microseconds.
    virtual std::int64_t ClockUs() const;

    // Wall-clock time on the machine's scale: 0 at the start, minus the lag given up.
    std::int64_t WallUs() const { return ClockUs() - origin_us_; }

    // The window's and the page's keys: a tap is held min_key_hold_us.
    TapHold taps_;

private:
    void StartClock();
    std::int64_t Lead(std::int64_t now_us);
    bool SleepsAt(std::int64_t now_us, std::int64_t lead_us) const;
    void Pace(std::int64_t now_us);
    bool Sleep(std::int64_t us);
    std::int64_t NextShownChangeUs(std::int64_t now_us) const;

    bool clock_started_ = false;
    std::int64_t origin_us_ = 0;
    std::int64_t last_frame_ = -1, slept_frame_ = -1;
    std::int64_t last_look_us_ = 0;  // wall time
    bool poll_now_ = false;
    // Where the last key wait left the machine, and the keyboard's events then: a wait that
    // starts anywhere else follows a run of the program, which may have drawn since the frame
    // was presented.
    std::int64_t idle_to_us_ = -1;
    std::uint64_t idle_events_ = 0;
    bool draw_due_ = true;
};

}  // namespace frontend

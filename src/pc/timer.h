// Machine time, delays and the time of day.
#pragma once

#include <cstdint>

namespace pc::timer {

inline constexpr int pit_clock_hz = 1193182;
// The BIOS clock ticks 18.2065 times a second (65536 PIT counts).
inline constexpr double bios_ticks_per_second = pit_clock_hz / 65536.0;

std::int64_t NowUs();
// Lets machine time run on to t_us: audio is rendered, held keys repeat, the host syncs.
void AdvanceTo(std::int64_t t_us);
void AdvanceBy(std::int64_t us);
void DelayMs(int ms);
// Lets machine time run until the keyboard reports an event (a key goes down, comes up or
// repeats), in as few steps as the host allows: a window sleeps until input arrives, the
// headless runner jumps to its next script event.
void WaitForKeyEvent();

// Time of day at the start of the run, in seconds after midnight (ORLEK_CLOCK or the local
// clock); the clock then runs in machine time.
void SetStartTimeOfDay(int seconds_after_midnight);
// BIOS tick count since midnight, as DOS reads it (18.2 a second).
std::uint32_t TicksSinceMidnight();
struct TimeOfDay {
    int hour, minute, second, hundredths;
};
TimeOfDay GetTime();

// A signal asks the run to end; the next time step ends it with 128 + signal.
void RequestStop(int signal_number);
// Ends the run now if a signal asked for it. Every loop that waits for the wall clock calls
// this, so that a signal is never left waiting behind a long sleep.
void EndIfStopRequested();
// The signal that asked the run to end, or 0; for work that must stop where it stands
// before it can end the run.
int StopRequested();

void Reset();

}  // namespace pc::timer

#include "pc/timer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "pc/audio.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/process.h"

namespace pc::timer {
namespace {

constexpr int seconds_per_day = 24 * 3600;
// The BIOS count wraps to 0 at midnight after this many ticks.
constexpr std::int64_t bios_ticks_per_day = 0x1800B0;
// A key wait that nothing bounds (no script, no held key) still looks at the stop flag this
// often.
constexpr std::int64_t longest_idle_step_us = 100'000;

struct State {
    std::int64_t now_us = 0;
    int start_seconds = 12 * 3600;
} state;

std::atomic<int> stop_signal{0};

void StepTo(std::int64_t t_us) {
    audio::RenderUntil(t_us);
    keyboard::Tick(t_us);
    state.now_us = t_us;
}

}  // namespace

std::int64_t NowUs() {
    return state.now_us;
}

void EndIfStopRequested() {
    if (int sig = stop_signal.exchange(0)) process::Exit(128 + sig);
}

void AdvanceTo(std::int64_t t_us) {
    EndIfStopRequested();
    Host* host = CurrentHost();
    std::int64_t synced_us = -1;
    do {
        // Split the step at the host's next event, so that a script key lands at its time. An
        // event still due after the host synced at this very time is one it cannot clear: it
        // must not hold time still (and the stop flag unseen), so the step goes on to t_us.
        std::int64_t next = std::max(state.now_us, t_us);
        if (host) {
            std::int64_t event = host->NextEventUs();
            if (event > state.now_us || synced_us != state.now_us)
                next = std::min(next, std::max(state.now_us, event));
        }
        StepTo(next);
        if (host) host->Sync(state.now_us);
        synced_us = state.now_us;
        EndIfStopRequested();
    } while (state.now_us < t_us);
}

void AdvanceBy(std::int64_t us) {
    AdvanceTo(state.now_us + std::max<std::int64_t>(us, 0));
}

void DelayMs(int ms) {
    AdvanceBy(std::int64_t(std::max(ms, 0)) * 1000);
}

void WaitForKeyEvent() {
    const std::uint64_t seen = keyboard::EventCount();
    while (keyboard::EventCount() == seen) {
        Host* host = CurrentHost();
        std::int64_t until = keyboard::NextRepeatUs();
        if (host) until = std::min(until, host->NextEventUs());
        if (until == std::numeric_limits<std::int64_t>::max())
            until = state.now_us + longest_idle_step_us;
        until = std::max(until, state.now_us + 1);
        if (host) until = std::clamp(host->Idle(state.now_us, until), state.now_us + 1, until);
        AdvanceTo(until);
    }
}

void SetStartTimeOfDay(int seconds_after_midnight) {
    state.start_seconds =
        ((seconds_after_midnight % seconds_per_day) + seconds_per_day) % seconds_per_day;
}

std::uint32_t TicksSinceMidnight() {
    // Setting the clock starts at the first tick at or after the time set, so that the time
    // read back is the time set (not a hair before it); then the ticks count in machine time.
    auto start = std::int64_t(std::ceil(state.start_seconds * bios_ticks_per_second));
    std::int64_t ticks = start + std::int64_t(double(state.now_us) * bios_ticks_per_second / 1e6);
    return std::uint32_t(ticks % bios_ticks_per_day);
}

TimeOfDay GetTime() {
    // DOS derives the time from the tick count, so it moves in steps of about 55 ms.
    double seconds = TicksSinceMidnight() / bios_ticks_per_second;
    int whole = int(seconds);
    return {whole / 3600, whole / 60 % 60, whole % 60, int((seconds - whole) * 100)};
}

void RequestStop(int signal_number) {
    stop_signal = signal_number;
}

int StopRequested() {
    return stop_signal;
}

void Reset() {
    state = State{};
    stop_signal = 0;
}

}  // namespace pc::timer

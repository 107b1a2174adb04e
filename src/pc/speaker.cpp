/*
 * Turns writes to the timer and speaker ports into a square wave. WritePort stores the channel 2
 * divisor and the control bits, ToneHz derives the frequency from them, and Mix adds the wave to
 * samples already in the buffer. Mix takes the frequency once per call, so a port write is heard
 * from the next call on.
 */
#include "pc/speaker.h"

#include <algorithm>

#include "pc/audio.h"
#include "pc/ports.h"
#include "pc/timer.h"

namespace pc::speaker {
namespace {

constexpr int amplitude = 5000;

struct State {
    std::uint8_t port61 = 0;
    std::uint16_t divisor = 0;  // 0 counts as 65536
    bool low_byte_next = true;  // lobyte/hibyte access of channel 2
    std::uint8_t pending_low = 0;
    double phase = 0;  // 0..1 through one period of the square wave
} state;

double Frequency() {
    int d = state.divisor == 0 ? 65536 : state.divisor;
    return double(timer::pit_clock_hz) / d;
}

}  // namespace

void WritePort(std::uint16_t port, std::uint8_t value) {
    switch (port) {
        case port::timer_mode:
            // Control word for channel 2 (bits 7-6 = 10): a new access sequence starts.
            if ((value >> 6) == 2) state.low_byte_next = true;
            break;
        case port::timer2:
            if (state.low_byte_next) {
                state.pending_low = value;
            } else {
                // Bytes 0xA9 then 0x04 give 0x04A9, or 1193. The old divisor holds until the high
                // byte arrives, so no half-written value sounds.
                state.divisor = std::uint16_t(state.pending_low | (value << 8));
            }
            state.low_byte_next = !state.low_byte_next;
            break;
        case port::speaker_control:
            state.port61 = value;
            break;
    }
}

std::uint8_t ReadPort(std::uint16_t port) {
    return port == port::speaker_control ? state.port61 : 0xFF;
}

double ToneHz() {
    bool on = (state.port61 & (gate_timer2 | speaker_data)) == (gate_timer2 | speaker_data);
    double f = Frequency();
    // Above hearing the cone cannot follow; treat it as silence rather than aliasing.
    return on && f >= 20 && f <= 20000 ? f : 0;
}

void Mix(std::int16_t* stereo, std::size_t frames) {
    double f = ToneHz();
    if (f == 0) return;
    double step = f / audio::output_rate_hz;
    for (std::size_t i = 0; i < frames; ++i) {
        int v = state.phase < 0.5 ? amplitude : -amplitude;
        state.phase += step;
        // One subtraction is enough: at 20000 Hz and 44100 frames a second the step is about 0.45.
        // The phase outlives the call, so the wave continues across buffers.
        if (state.phase >= 1) state.phase -= 1;
        for (int c = 0; c < 2; ++c) {
            int s = stereo[2 * i + c] + v;
            // The sum is held in an int, so 30000 + 5000 clips to 32767 instead of wrapping
            // negative.
            stereo[2 * i + c] = std::int16_t(std::clamp(s, -32768, 32767));
        }
    }
}

void Reset() {
    state = State{};
}

}  // namespace pc::speaker

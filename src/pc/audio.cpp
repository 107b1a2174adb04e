/*
 * Turns elapsed machine time into stereo sound: each call to RenderUntil makes the frames due
 * since the last one, from the card source and the speaker, and hands them to the host.
 */
#include "pc/audio.h"

#include <algorithm>
#include <vector>

#include "pc/host.h"
#include "pc/speaker.h"

namespace pc::audio {
namespace {

struct State {
    Source card;
    std::int64_t frames_done = 0;
    std::vector<std::int16_t> buffer;
} state;

// Counted from time zero, not per call, so the rounding down never adds up to drift.
std::int64_t FramesAt(std::int64_t t_us) {
    return t_us * output_rate_hz / 1'000'000;
}

}  // namespace

void SetCardSource(Source source) {
    state.card = std::move(source);
}

void RenderUntil(std::int64_t t_us) {
    std::int64_t due = FramesAt(t_us) - state.frames_done;
    Host* host = CurrentHost();
    // Mixing music that nobody hears would cost more than everything else an idle screen does.
    bool sounding = state.card || speaker::ToneHz() > 0;
    bool mix = sounding && (!host || host->HearsAudio());
    while (due > 0) {
        // 10000 frames due go out as 4096, 4096 and 1808.
        std::size_t n = std::size_t(std::min<std::int64_t>(due, 4096));
        state.buffer.assign(2 * n, 0);
        if (mix && state.card) state.card(state.buffer.data(), n);
        if (mix) speaker::Mix(state.buffer.data(), n);
        if (host) host->AudioOut(state.buffer.data(), n);
        state.frames_done += std::int64_t(n);
        due -= std::int64_t(n);
    }
}

// The frame count restarts at zero, so the caller's clock must too: a later time would render
// everything since zero at once.
void Reset() {
    state.card = nullptr;
    state.frames_done = 0;
}

}  // namespace pc::audio

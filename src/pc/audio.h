// The machine's audio output: the sound card's music and the PC speaker, mixed at 44100 Hz
// stereo in machine time and handed to the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace pc::audio {

inline constexpr int output_rate_hz = 44100;

// The sound card: fills `frames` stereo frames (interleaved, 16-bit) of music. One source at
// a time; an empty function is silence.
using Source = std::function<void(std::int16_t* stereo, std::size_t frames)>;
void SetCardSource(Source source);

// Renders everything up to machine time t_us (called as time advances).
void RenderUntil(std::int64_t t_us);

void Reset();

}  // namespace pc::audio

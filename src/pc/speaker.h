// The PC speaker: PIT channel 2 (ports 42h, 43h) gated by port 61h bits 0 and 1.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc::speaker {

void WritePort(std::uint16_t port, std::uint8_t value);
std::uint8_t ReadPort(std::uint16_t port);

// Adds the speaker's square wave to `frames` interleaved stereo frames at 44100 Hz.
void Mix(std::int16_t* stereo, std::size_t frames);
// Frequency of the tone now sounding, 0 when silent.
double ToneHz();

void Reset();

}  // namespace pc::speaker

// The PC speaker: PIT channel 2 (ports 42h, 43h) gated by port 61h bits 0 and 1.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc::speaker {

// Port speaker_control: bit 0 gates PIT channel 2, bit 1 connects its output to the speaker.
inline constexpr std::uint8_t gate_timer2 = 0x01, speaker_data = 0x02;
// The mode command that sets channel 2 to a square wave, count low byte then high byte.
inline constexpr std::uint8_t timer2_square_wave = 0xB6;

void WritePort(std::uint16_t port, std::uint8_t value);
std::uint8_t ReadPort(std::uint16_t port);

// Adds the speaker's square wave to `frames` interleaved stereo frames at 44100 Hz.
void Mix(std::int16_t* stereo, std::size_t frames);
// Frequency of the tone now sounding, 0 when silent.
double ToneHz();

void Reset();

}  // namespace pc::speaker

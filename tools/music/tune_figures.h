// Figures of a module as the magazine plays it: one pass rendered through libxmp at 44,100 Hz,
// 16-bit stereo with the library's default mixer, and the measures an ear checks first.
#pragma once

#include <xmp.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace tune_figures {

inline constexpr int rate = 44100;
inline constexpr int window_seconds = 4;

using Pcm = std::vector<std::int16_t>;  // interleaved stereo

struct Pass {
    Pcm pcm;
    std::vector<int> order;  // the order position of every frame
};

// One pass, from the first order until the song loops. `solo` lists the 0-based channels
// that sound; empty means all of them.
Pass Render(xmp_context ctx, const std::vector<int>& solo = {});

int ChannelCount(xmp_context ctx);

// RMS level in dBFS; silence gives -200.
double Db(double rms);
double Rms(const Pcm& pcm);

// The pass's samples inside orders first..last and outside them.
std::pair<Pcm, Pcm> Split(const Pass& pass, int first, int last);

// How many of the back-to-back 4-second windows repeat, sample for sample, audio that came
// earlier at any offset; `windows` receives their number.
int RepeatedWindows(const Pcm& pcm, int& windows);

// Share of the mono mix's spectral energy below `hz`.
double EnergyBelow(const Pcm& pcm, double hz);

}  // namespace tune_figures

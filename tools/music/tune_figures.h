// Figures of a module as the magazine plays it: one pass rendered through libxmp at 44,100 Hz,
// 16-bit stereo with the library's default mixer, and the measures an ear checks first.
#pragma once

#include <xmp.h>

#include <cstdint>
#include <string>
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

// --- the harmony, read from the module's notes ---

inline constexpr int rows_per_bar = 16;

// One bar's chord, as a triad (sevenths and suspensions are read as the triad under them):
// root 0..11 from C, or -1 for a bar without pitched notes.
struct Chord {
    int root = -1;
    enum Quality { major, minor } quality = major;
    bool operator==(const Chord&) const = default;
};

// The chord of every bar of every played order (four bars to a 64-row pattern), from the
// pitched notes sounding in it, each weighted by its volume and how long it rings (a note
// lasts until the channel's next note or cut, an unlooped sample no longer than it is long);
// an arpeggio (J) sounds all three of its notes; the lowest note of each row counts again
// for the root. Samples only ever played at one
// pitch are drums and take no part.
std::vector<std::vector<Chord>> OrderChords(xmp_context ctx);

// "Em", "F", "-".
std::string ChordName(const Chord& chord);

// A progression independent of its key: every chord as its distance from the first one, so
// that a verse lifted a tone is the same verse.
std::string ProgressionKey(const std::vector<Chord>& bars);

// How many bars of two progressions have different roots, under the transposition that
// makes them agree best (qualities aside).
int ProgressionDistance(const std::vector<Chord>& a, const std::vector<Chord>& b);

// Sections: runs of consecutive orders of one kind, as one letter per run ('A' for the first
// kind, then in order of appearance), e.g. "ABCBD". An order is of the first kind whose
// progression it matches in all bars but one at most, in any key: a verse with one chord
// changed, or lifted a tone, is still the verse.
std::string Sections(const std::vector<std::vector<Chord>>& orders);

// How many kinds of section follow the intro (the first run) that are not the intro's own.
int SectionsBeyondIntro(const std::string& sections);

// The distinct progressions among the orders (the key of the first of each kind, as
// Sections counts kinds), orders without notes left out.
std::vector<std::string> DistinctProgressions(const std::vector<std::vector<Chord>>& orders);

// For every channel the share of the pass's rows in which it sounds a pitched note: from the
// note until the channel's next note, cut or volume 0, an unlooped sample no longer than it
// is long. A pad that never rests sounds in every row.
std::vector<double> SoundingShare(xmp_context ctx);

}  // namespace tune_figures

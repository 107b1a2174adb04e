#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tune {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double c4_hz = 261.6256;
// One cycle of every tuned wave is this many sample points long, so that C-4 plays the
// sample at c4_hz * points_per_cycle.
constexpr int points_per_cycle = 64;

using Wave = std::vector<double>;

double Get(const Params& p, const char* key, double fallback) {
    auto it = p.find(key);
    return it == p.end() ? fallback : it->second;
}

// Small fixed-seed generator: the same source always gives the same module.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    double next() {  // -1 .. 1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return double(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// Peak-normalises to `level` and turns the wave into 8-bit unsigned points.
std::vector<std::uint8_t> To8Bit(const Wave& w, double level) {
    double peak = 1e-9;
    for (double x : w) peak = std::max(peak, std::abs(x));
    std::vector<std::uint8_t> out(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double v = std::clamp(w[i] / peak * level, -1.0, 1.0);
        out[i] = std::uint8_t(std::lround(128.0 + v * 127.0));
    }
    return out;
}

s3m::Sample Finish(const Wave& w, const Params& p, double rate, bool loop, std::size_t loop_start) {
    s3m::Sample s;
    s.data = To8Bit(w, Get(p, "level", 0.97));
    s.c2spd = std::uint32_t(std::lround(rate));
    s.volume = std::uint8_t(std::clamp(Get(p, "vol", 64), 0.0, 64.0));
    s.loop = loop;
    s.loop_start = std::uint32_t(loop_start);
    s.loop_end = std::uint32_t(w.size());
    return s;
}

double TunedRate(double period_points) {
    return c4_hz * period_points;
}

// Harmonic amplitudes of the basic shapes (sine series, phase 0).
double Harmonic(int shape, int k) {
    switch (shape) {
        case 0:
            return 1.0 / k;  // saw
        case 1:
            return k % 2 ? 1.0 / k : 0.0;  // square
        case 2:
            return k % 2 ? ((k / 2) % 2 ? -1.0 : 1.0) / k / k : 0;  // triangle
        default:
            return k == 1 ? 1.0 : 0.0;  // sine
    }
}

// Low-pass weight at harmonic k for a cutoff at harmonic c, with a resonant bump.
double Filter(double k, double c, double resonance) {
    const double d = (k - c) / 1.5;
    return (1.0 + resonance * std::exp(-d * d)) / std::sqrt(1.0 + std::pow(k / c, 4));
}

// Chip pulse; with pwm the duty cycle swings once over the looped cycles.
s3m::Sample Pulse(const Params& p) {
    const double duty = Get(p, "duty", 0.5), pwm = Get(p, "pwm", 0);
    const int cycles = int(Get(p, "cycles", pwm > 0 ? 32 : 1));
    Wave w;
    for (int j = 0; j < cycles; ++j) {
        const double d = duty + pwm * std::sin(2 * pi * j / cycles);
        for (int i = 0; i < points_per_cycle; ++i)
            w.push_back((i < d * points_per_cycle ? 1.0 : -1.0) - (2 * d - 1));
    }
    return Finish(w, p, TunedRate(points_per_cycle), true, 0);
}

// One band-limited cycle of saw (shape 0), square (1), triangle (2) or sine (3).
s3m::Sample BasicWave(const Params& p) {
    const int shape = int(Get(p, "shape", 0));
    const int harmonics = int(Get(p, "harmonics", 20));
    const double cutoff = Get(p, "cutoff", 100);
    Wave w(points_per_cycle, 0.0);
    for (int k = 1; k <= std::min(harmonics, points_per_cycle / 2 - 1); ++k)
        for (int i = 0; i < points_per_cycle; ++i)
            w[i] += Harmonic(shape, k) * Filter(k, cutoff, 0) *
                    std::sin(2 * pi * k * i / points_per_cycle);
    return Finish(w, p, TunedRate(points_per_cycle), true, 0);
}

// Analogue-style bass: saw and square through a low-pass whose cutoff falls from `open`
// to `closed` harmonics over the first cycles; the last cycle loops.
s3m::Sample Bass(const Params& p) {
    const int cycles = int(Get(p, "cycles", 48));
    const double open = Get(p, "open", 14), closed = Get(p, "closed", 3.5);
    const double decay = Get(p, "decay", 8), resonance = Get(p, "resonance", 1.2);
    const double square = Get(p, "square", 0.3), sub = Get(p, "sub", 0.6);
    Wave w;
    for (int j = 0; j < cycles; ++j) {
        const double c = closed + (open - closed) * std::exp(-j / decay);
        for (int i = 0; i < points_per_cycle; ++i) {
            double x = sub * std::sin(2 * pi * i / points_per_cycle);
            for (int k = 1; k < points_per_cycle / 2; ++k) {
                const double a = (1 - square) * Harmonic(0, k) + square * Harmonic(1, k);
                x += a * Filter(k, c, resonance) * std::sin(2 * pi * k * i / points_per_cycle);
            }
            w.push_back(x);
        }
    }
    return Finish(w, p, TunedRate(points_per_cycle), true, w.size() - points_per_cycle);
}

// Detuned voices whose cycle counts over the loop are whole numbers, so the loop is seamless
// and the beating between them gives the chorus of a string or choir pad.
s3m::Sample Pad(const Params& p) {
    const int cycles = int(Get(p, "cycles", 128));
    const int voices = int(Get(p, "voices", 5));
    const int shape = int(Get(p, "shape", 0));
    const double cutoff = Get(p, "cutoff", 8), spread = Get(p, "spread", 1);
    const double octave = Get(p, "octave", 0);
    const int length = cycles * points_per_cycle;
    Noise noise(std::uint32_t(Get(p, "seed", 7)));
    Wave w(length, 0.0);
    auto add_voice = [&](double voice_cycles, double gain) {
        const double phase = noise.next() * pi;
        for (int k = 1; k * voice_cycles < length / 2.0; ++k) {
            const double a = gain * Harmonic(shape, k) * Filter(k, cutoff, 0.3);
            if (std::abs(a) < 1e-4) continue;
            const double step = 2 * pi * k * voice_cycles / length;
            for (int i = 0; i < length; ++i) w[i] += a * std::sin(step * i + k * phase);
        }
    };
    // A chord pad holds a whole triad (1 minor, 2 major) in one sample, as trackers did to
    // save channels; the tones are rounded to whole cycles, a few cents off.
    const int chord = int(Get(p, "chord", 0));
    std::vector<int> tones = {0};
    if (chord == 1) tones = {0, 3, 7};
    if (chord == 2) tones = {0, 4, 7};
    for (int tone : tones) {
        const double centre = std::round(cycles * std::pow(2.0, tone / 12.0));
        for (int v = 0; v < voices; ++v) {
            const double offset = std::round((v - (voices - 1) / 2.0) * spread);
            add_voice(centre + offset, 1.0);
        }
    }
    if (octave > 0) add_voice(2 * cycles + 1, octave);
    return Finish(w, p, TunedRate(points_per_cycle), true, 0);
}

// A played note: a transient of a few bright cycles (a filter that closes from `open` to
// `closed` harmonics, with a chiff of noise for a blown or bowed attack) that settles into a
// short loop of `loop` cycles; `breath` keeps a little noise in the loop. The shape mixes saw,
// square and triangle by `square` and `triangle`.
s3m::Sample Keyed(const Params& p) {
    const int attack = int(Get(p, "attack", 12)), loop = int(Get(p, "loop", 4));
    const double open = Get(p, "open", 24), closed = Get(p, "closed", 8);
    const double decay = Get(p, "decay", 3), resonance = Get(p, "resonance", 0.6);
    const double square = Get(p, "square", 0), triangle = Get(p, "triangle", 0);
    const double chiff = Get(p, "chiff", 0), breath = Get(p, "breath", 0);
    Noise noise(std::uint32_t(Get(p, "seed", 17)));
    Wave w;
    double hiss = 0;
    for (int j = 0; j < attack + loop; ++j) {
        const double c = closed + (open - closed) * std::exp(-j / decay);
        const double air = j < attack ? chiff * std::exp(-j / 2.0) + breath : breath;
        for (int i = 0; i < points_per_cycle; ++i) {
            double x = 0;
            for (int k = 1; k < points_per_cycle / 2; ++k) {
                const double a = (1 - square - triangle) * Harmonic(0, k) +
                                 square * Harmonic(1, k) + triangle * Harmonic(2, k);
                if (a == 0) continue;
                x += a * Filter(k, c, resonance) * std::sin(2 * pi * k * i / points_per_cycle);
            }
            // Noise through a gentle high-pass, so the chiff sits above the tone.
            const double r = noise.next();
            hiss += 0.3 * (r - hiss);
            w.push_back(x + air * (r - hiss));
        }
    }
    return Finish(w, p, TunedRate(points_per_cycle), true, w.size() - loop * points_per_cycle);
}

// FM pad: a carrier and a modulator at a whole ratio, both whole numbers of cycles over the
// loop, with the modulation index swinging once over it, so that the loop is seamless and
// the tone breathes; `chord` holds a triad in one sample as the chip pads do.
s3m::Sample FmPad(const Params& p) {
    const int cycles = int(Get(p, "cycles", 96));
    const double ratio = Get(p, "ratio", 2), index = Get(p, "index", 1.2);
    const double swing = Get(p, "swing", 0.8), detune = Get(p, "detune", 1);
    const int length = cycles * points_per_cycle;
    const int chord = int(Get(p, "chord", 0));
    std::vector<int> tones = {0};
    if (chord == 1) tones = {0, 3, 7};
    if (chord == 2) tones = {0, 4, 7};
    Wave w(length, 0.0);
    for (int tone : tones) {
        const double centre = std::round(cycles * std::pow(2.0, tone / 12.0));
        for (double offset : {-detune, detune}) {
            const double f = centre + offset;  // cycles over the loop
            for (int n = 0; n < length; ++n) {
                const double t = 2 * pi * n / length;
                const double i = index + swing * std::sin(t + offset);
                w[n] += std::sin(f * t + i * std::sin(ratio * f * t));
            }
        }
    }
    return Finish(w, p, TunedRate(points_per_cycle), true, 0);
}

// Two-operator FM bell or electric piano, decaying, not looped.
s3m::Sample Bell(const Params& p) {
    const int length = int(Get(p, "length", 6000));
    const double ratio = Get(p, "ratio", 3.5), index = Get(p, "index", 2.5);
    const double decay = Get(p, "decay", 1800), index_decay = Get(p, "index_decay", 600);
    const double period = 32;
    Wave w(length);
    for (int n = 0; n < length; ++n) {
        const double t = 2 * pi * n / period;
        const double i = index * std::exp(-n / index_decay) + 0.2;
        const double attack = std::min(1.0, n / 20.0);
        w[n] = attack * std::exp(-n / decay) * std::sin(t + i * std::sin(ratio * t));
    }
    return Finish(w, p, TunedRate(period), false, 0);
}

// Karplus-Strong plucked string: a burst of filtered noise circulating in a delay line.
s3m::Sample Pluck(const Params& p) {
    const int length = int(Get(p, "length", 8000));
    const double damping = Get(p, "damping", 0.996), bright = Get(p, "bright", 0.6);
    Noise noise(std::uint32_t(Get(p, "seed", 11)));
    std::vector<double> line(points_per_cycle);
    double lp = 0;
    for (double& x : line) x = lp = bright * noise.next() + (1 - bright) * lp;
    Wave w(length);
    for (int n = 0; n < length; ++n) {
        const int a = n % points_per_cycle, b = (n + 1) % points_per_cycle;
        w[n] = line[a];
        line[a] = damping * 0.5 * (line[a] + line[b]);
    }
    // The averaging filter delays by half a point, so one period is 64.5 points.
    return Finish(w, p, TunedRate(points_per_cycle + 0.5), false, 0);
}

s3m::Sample Kick(const Params& p) {
    const double rate = Get(p, "rate", 16000), length = Get(p, "length", 0.3);
    const double high = Get(p, "high", 170), low = Get(p, "low", 46);
    const double sweep = Get(p, "sweep", 0.03), decay = Get(p, "decay", 0.12);
    Noise noise(3);
    Wave w(std::size_t(rate * length));
    double phase = 0;
    for (std::size_t n = 0; n < w.size(); ++n) {
        const double t = n / rate;
        phase += 2 * pi * (low + (high - low) * std::exp(-t / sweep)) / rate;
        const double body = std::sin(phase) * std::exp(-t / decay);
        const double click = 0.4 * noise.next() * std::exp(-t / 0.002);
        w[n] = std::tanh(1.8 * (body + click)) * std::min(1.0, (length - t) / 0.02);
    }
    return Finish(w, p, rate, false, 0);
}

s3m::Sample Snare(const Params& p) {
    const double rate = Get(p, "rate", 16000), length = Get(p, "length", 0.22);
    const double tone = Get(p, "tone", 190), snap = Get(p, "snap", 0.07);
    // The drum head starts higher and falls to its tone, as a struck skin does.
    const double drop = Get(p, "drop", 0), crack = Get(p, "crack", 1.6);
    Noise noise(5);
    Wave w(std::size_t(rate * length));
    double lp = 0, prev = 0, phase = 0;
    for (std::size_t n = 0; n < w.size(); ++n) {
        const double t = n / rate;
        phase += 2 * pi * tone * (1 + drop * std::exp(-t / 0.012)) / rate;
        const double body = 0.7 * std::sin(phase) * std::exp(-t / 0.04);
        const double r = noise.next();
        lp += 0.5 * (r - lp);
        const double hiss = (lp - prev) * crack;  // a crude band-pass around a few kHz
        prev = lp;
        w[n] = std::tanh(1.5 * (body + hiss * std::exp(-t / snap)));
    }
    return Finish(w, p, rate, false, 0);
}

// High-passed noise with an exponential decay: closed and open hats, crashes, shakers.
s3m::Sample NoiseHit(const Params& p, double default_length, double default_decay) {
    const double rate = Get(p, "rate", 22050), length = Get(p, "length", default_length);
    const double decay = Get(p, "decay", default_decay), tone = Get(p, "tone", 0.9);
    // Six square waves at clashing ratios give the metal of a cymbal; noise gives its hiss.
    const double metal = Get(p, "metal", 0), base = Get(p, "base", 410);
    static constexpr double ratios[] = {1.0, 1.342, 1.563, 1.882, 2.247, 2.781};
    Noise noise(std::uint32_t(Get(p, "seed", 9)));
    Wave w(std::size_t(rate * length));
    double lp = 0;
    for (std::size_t n = 0; n < w.size(); ++n) {
        const double t = n / rate;
        double r = noise.next() * (1 - metal);
        for (double ratio : ratios)
            r += metal / 3 * (std::fmod(base * ratio * t, 1.0) < 0.5 ? 1.0 : -1.0);
        lp += (1 - tone) * (r - lp);
        w[n] = (r - lp) * std::exp(-t / decay) * std::min(1.0, (length - t) / 0.01);
    }
    return Finish(w, p, rate, false, 0);
}

// Noise through a resonant band-pass that sweeps up and down: a spacey whoosh.
s3m::Sample Whoosh(const Params& p) {
    const double rate = Get(p, "rate", 8000), length = Get(p, "length", 1.2);
    const double low = Get(p, "low", 200), high = Get(p, "high", 2500);
    Noise noise(13);
    Wave w(std::size_t(rate * length));
    double band = 0, low_state = 0;
    for (std::size_t n = 0; n < w.size(); ++n) {
        const double x = double(n) / w.size();
        const double shape = std::sin(pi * x);
        const double f = 2 * std::sin(pi * (low + (high - low) * shape) / rate);
        // State-variable filter, quality about 4.
        const double high_out = noise.next() - low_state - 0.25 * band;
        band += f * high_out;
        low_state += f * band;
        w[n] = band * shape * shape;
    }
    return Finish(w, p, rate, false, 0);
}

}  // namespace

s3m::Sample Synthesize(const std::string& kind, const Params& p) {
    if (kind == "pulse") return Pulse(p);
    if (kind == "wave") return BasicWave(p);
    if (kind == "bass") return Bass(p);
    if (kind == "pad") return Pad(p);
    if (kind == "bell") return Bell(p);
    if (kind == "keyed") return Keyed(p);
    if (kind == "fmpad") return FmPad(p);
    if (kind == "pluck") return Pluck(p);
    if (kind == "kick") return Kick(p);
    if (kind == "snare") return Snare(p);
    if (kind == "hat") return NoiseHit(p, 0.07, 0.018);
    if (kind == "noise") return NoiseHit(p, 0.8, 0.3);
    if (kind == "whoosh") return Whoosh(p);
    throw std::invalid_argument("unknown sample kind: " + kind);
}

}  // namespace tune

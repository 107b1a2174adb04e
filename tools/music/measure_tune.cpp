// measure_tune MODULE.s3m [--break FIRST-LAST] [--lead CH,CH...] [--bass CH,CH...]
//              [--hats CH,CH...] [--bits 8] [--channels all] [--wav OUT.wav]
//
// Plays one pass of a module through libxmp the way the magazine does (44,100 Hz, 16-bit
// stereo, the library's default mixer) and prints what an ear would check first:
//   - how much of the pass is sample-exact repeats of earlier audio (4-second windows),
//   - the peak and clipping, the level of the breakdown (orders FIRST..LAST, counted from 0)
//     against the rest,
//   - the share of the energy below 120 Hz,
//   - the levels of the lead, bass and hat channels (1-based) played on their own.
// --bits 8 keeps only the high byte of each sample, as an 8-bit card plays it; --channels all
// adds every channel's own level in and out of the breakdown; --wav also writes the pass as a
// WAV file to listen to.
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int rate = 44100;
constexpr int window_frames = 4 * rate;
constexpr double pi = 3.14159265358979323846;

struct Pass {
    std::vector<std::int16_t> pcm;  // interleaved stereo
    std::vector<int> order;         // the order position of every frame
};

// One pass, from the first order until the song loops. `solo` lists the 0-based channels
// that sound; empty means all of them.
Pass Render(xmp_context ctx, const std::vector<int>& solo) {
    Pass pass;
    xmp_start_player(ctx, rate, 0);
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    if (!solo.empty())
        for (int ch = 0; ch < info.mod->chn; ++ch)
            xmp_channel_mute(ctx, ch, std::find(solo.begin(), solo.end(), ch) == solo.end());
    for (;;) {
        if (xmp_play_frame(ctx) != 0) break;
        xmp_frame_info fi;
        xmp_get_frame_info(ctx, &fi);
        if (fi.loop_count > 0) break;
        const auto* samples = static_cast<const std::int16_t*>(fi.buffer);
        const int count = fi.buffer_size / int(sizeof(std::int16_t));
        pass.pcm.insert(pass.pcm.end(), samples, samples + count);
        pass.order.insert(pass.order.end(), std::size_t(count / 2), fi.pos);
    }
    xmp_end_player(ctx);
    return pass;
}

double Db(double rms) {
    return rms > 0 ? 20 * std::log10(rms / 32768.0) : -200;
}

double Rms(const std::vector<std::int16_t>& pcm) {
    double sum = 0;
    for (auto v : pcm) sum += double(v) * v;
    return pcm.empty() ? 0 : std::sqrt(sum / double(pcm.size()));
}

std::uint32_t Frame(const std::vector<std::int16_t>& pcm, std::size_t i) {
    return std::uint16_t(pcm[2 * i]) | std::uint32_t(std::uint16_t(pcm[2 * i + 1])) << 16;
}

// Windows (4 seconds, back to back) whose every sample appeared before, at any offset.
// A rolling hash finds the candidates; a comparison of the samples decides.
int RepeatedWindows(const std::vector<std::int16_t>& pcm, int& windows) {
    const std::size_t frames = pcm.size() / 2;
    windows = int(frames / window_frames);
    if (windows < 2) return 0;
    constexpr std::uint64_t base = 1000003;
    std::uint64_t top = 1;  // base^(window-1)
    for (int i = 1; i < window_frames; ++i) top *= base;
    auto hash_at = [&](std::size_t start) {
        std::uint64_t h = 0;
        for (int i = 0; i < window_frames; ++i) h = h * base + Frame(pcm, start + i);
        return h;
    };
    std::multimap<std::uint64_t, int> wanted;
    for (int w = 1; w < windows; ++w) wanted.emplace(hash_at(std::size_t(w) * window_frames), w);
    std::vector<bool> repeated(windows, false);
    std::uint64_t h = hash_at(0);
    const std::size_t last_start = std::size_t(windows - 1) * window_frames;
    for (std::size_t p = 0; p < last_start; ++p) {
        auto [from, to] = wanted.equal_range(h);
        for (auto it = from; it != to; ++it) {
            const std::size_t start = std::size_t(it->second) * window_frames;
            if (p < start && !repeated[it->second] &&
                std::memcmp(&pcm[2 * p], &pcm[2 * start], window_frames * 4) == 0)
                repeated[it->second] = true;
        }
        h = (h - top * Frame(pcm, p)) * base + Frame(pcm, p + window_frames);
    }
    return int(std::count(repeated.begin(), repeated.end(), true));
}

void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * pi / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Share of the mono mix's spectral energy below `hz`, over Hann-windowed blocks.
double EnergyBelow(const std::vector<std::int16_t>& pcm, double hz) {
    constexpr std::size_t n = 8192;
    const std::size_t frames = pcm.size() / 2;
    double low = 0, all = 0;
    std::vector<std::complex<double>> block(n);
    for (std::size_t start = 0; start + n <= frames; start += n) {
        for (std::size_t i = 0; i < n; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * pi * double(i) / double(n - 1));
            block[i] = hann * (pcm[2 * (start + i)] + pcm[2 * (start + i) + 1]) / 2.0;
        }
        Fft(block);
        for (std::size_t k = 0; k <= n / 2; ++k) {
            const double e = std::norm(block[k]);
            all += e;
            if (double(k) * rate / double(n) < hz) low += e;
        }
    }
    return all > 0 ? low / all : 0;
}

void WriteWav(const std::string& path, const std::vector<std::int16_t>& pcm) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(char(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(char(v));
        out.put(char(v >> 8));
    };
    const std::uint32_t bytes = std::uint32_t(pcm.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (auto v : pcm) u16(std::uint16_t(v));
    if (!out) std::fprintf(stderr, "measure_tune: cannot write %s\n", path.c_str());
}

// The pass's samples inside orders first..last and outside them.
std::pair<std::vector<std::int16_t>, std::vector<std::int16_t>> Split(const Pass& pass, int first,
                                                                      int last) {
    std::vector<std::int16_t> in, out;
    for (std::size_t f = 0; f < pass.order.size(); ++f) {
        auto& to = pass.order[f] >= first && pass.order[f] <= last ? in : out;
        to.push_back(pass.pcm[2 * f]);
        to.push_back(pass.pcm[2 * f + 1]);
    }
    return {in, out};
}

int ChannelCount(xmp_context ctx) {
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    return info.mod->chn;
}

std::vector<int> Channels(const std::string& list) {
    std::vector<int> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) out.push_back(std::stoi(item) - 1);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: measure_tune MODULE.s3m [--break FIRST-LAST] [--lead CH,...] "
                     "[--bass CH,...] [--hats CH,...] [--bits 8] [--channels all] "
                     "[--wav OUT.wav]\n");
        return 2;
    }
    std::map<std::string, std::string> opt;
    for (int i = 2; i + 1 < argc; i += 2) opt[argv[i]] = argv[i + 1];

    xmp_context ctx = xmp_create_context();
    if (xmp_load_module(ctx, argv[1]) != 0) {
        std::fprintf(stderr, "measure_tune: cannot load %s\n", argv[1]);
        return 1;
    }
    Pass pass = Render(ctx, {});
    if (opt.count("--bits") && opt["--bits"] == "8")
        for (auto& v : pass.pcm) v = std::int16_t(v & ~0xFF);
    const std::size_t frames = pass.pcm.size() / 2;
    int peak = 0, clipped = 0;
    for (auto v : pass.pcm) {
        peak = std::max(peak, std::abs(int(v)));
        clipped += v == 32767 || v == -32768;
    }
    std::printf("%s: %.1f s, peak %.1f dBFS, %d clipped samples, RMS %.1f dBFS\n", argv[1],
                double(frames) / rate, Db(peak), clipped, Db(Rms(pass.pcm)));

    int windows = 0;
    const int repeats = RepeatedWindows(pass.pcm, windows);
    std::printf("  repeats: %d of %d 4-second windows (%.0f%%) are sample-exact repeats\n", repeats,
                windows, windows ? 100.0 * repeats / windows : 0.0);

    if (opt.count("--break")) {
        int first = 0, last = 0;
        std::sscanf(opt["--break"].c_str(), "%d-%d", &first, &last);
        const auto [in_break, rest] = Split(pass, first, last);
        std::printf("  breakdown (orders %d-%d): %.1f dBFS RMS, the rest %.1f dBFS (%.1f dB)\n",
                    first, last, Db(Rms(in_break)), Db(Rms(rest)),
                    Db(Rms(in_break)) - Db(Rms(rest)));
        // Which channels carry the breakdown, for a mix that will not drop.
        if (opt.count("--channels"))
            for (int ch = 0; ch < ChannelCount(ctx); ++ch) {
                const auto [b, r] = Split(Render(ctx, {ch}), first, last);
                std::printf("    channel %d: breakdown %.1f dBFS, the rest %.1f dBFS\n", ch + 1,
                            Db(Rms(b)), Db(Rms(r)));
            }
    }
    std::printf("  energy below 120 Hz: %.0f%%\n", 100 * EnergyBelow(pass.pcm, 120));

    std::map<std::string, double> level;
    for (const char* part : {"--lead", "--bass", "--hats"}) {
        if (!opt.count(part)) continue;
        level[part] = Db(Rms(Render(ctx, Channels(opt[part])).pcm));
        std::printf("  %s channels %s alone: %.1f dBFS RMS\n", part + 2, opt[part].c_str(),
                    level[part]);
    }
    if (level.count("--lead") && level.count("--bass"))
        std::printf("  lead against bass: %+.1f dB\n", level["--lead"] - level["--bass"]);
    if (opt.count("--wav")) WriteWav(opt["--wav"], pass.pcm);

    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return clipped ? 1 : 0;
}

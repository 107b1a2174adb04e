#include "tune_figures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <map>

namespace tune_figures {
namespace {

constexpr int window_frames = window_seconds * rate;
constexpr double pi = 3.14159265358979323846;

std::uint32_t Frame(const std::vector<std::int16_t>& pcm, std::size_t i) {
    return std::uint16_t(pcm[2 * i]) | std::uint32_t(std::uint16_t(pcm[2 * i + 1])) << 16;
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

}  // namespace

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

// Hann-windowed blocks of 8192 frames.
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

std::pair<Pcm, Pcm> Split(const Pass& pass, int first, int last) {
    Pcm in, out;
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

}  // namespace tune_figures

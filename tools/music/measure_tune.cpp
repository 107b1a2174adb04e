// measure_tune MODULE.s3m [--break FIRST-LAST] [--lead CH,CH...] [--bass CH,CH...]
//              [--hats CH,CH...] [--bits 8] [--channels all] [--wav OUT.wav]
//
// Plays one pass of a module through libxmp the way the magazine does (44,100 Hz, 16-bit
// stereo, the library's default mixer) and prints what an ear would check first:
//   - how much of the pass is sample-exact repeats of earlier audio (4-second windows),
//   - the peak and clipping, the level of the breakdown (orders FIRST..LAST, counted from 0)
//     against the rest,
//   - the share of the energy below 120 Hz and above 2 kHz,
//   - the chords of every order, the sections they make (runs of orders with one
//     progression, a letter each) and the distinct progressions,
//   - the share of the pass in which each channel sounds pitched notes (where pads rest),
//   - the levels of the lead, bass and hat channels (1-based) played on their own.
// --bits 8 keeps only the high byte of each sample, as an 8-bit card plays it; --channels all
// adds every channel's own level in and out of the breakdown; --wav also writes the pass as a
// WAV file to listen to.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tune_figures.h"

namespace {

using namespace tune_figures;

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
    std::printf("  energy below 120 Hz: %.0f%%, above 2 kHz: %.0f%%\n",
                100 * EnergyBelow(pass.pcm, 120), 100 * (1 - EnergyBelow(pass.pcm, 2000)));

    const auto chords = OrderChords(ctx);
    for (std::size_t o = 0; o < chords.size(); ++o) {
        std::string names;
        for (const Chord& c : chords[o]) names.append(" ").append(ChordName(c));
        std::printf("    order %2zu:%s\n", o, names.c_str());
    }
    const std::string sections = Sections(chords);
    std::printf("  sections: %s, %d beyond the intro\n", sections.c_str(),
                SectionsBeyondIntro(sections));
    const auto progressions = DistinctProgressions(chords);
    std::printf("  distinct progressions: %zu\n", progressions.size());
    for (const auto& p : progressions) std::printf("    %s\n", p.c_str());
    const auto share = SoundingShare(ctx);
    std::printf("  channels sound pitched notes in:");
    for (std::size_t ch = 0; ch < share.size(); ++ch)
        if (share[ch] > 0) std::printf(" %zu: %.0f%%", ch + 1, 100 * share[ch]);
    std::printf(" of the rows\n");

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

/*
 * Measures a tracker module from two sides: the sound it renders to and the notes in its patterns.
 * Render plays a module already loaded in a libxmp context into interleaved 16-bit stereo, and the
 * loudness, repetition and spectrum functions work on that PCM, whole or cut by Split. OrderChords
 * instead walks the pattern data without playing it and guesses one chord per bar for each order
 * entry. Those chord lists go on to Sections and DistinctProgressions, which treat transposed
 * progressions as the same through ProgressionDistance.
 */
#include "tune_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <map>
#include <set>

namespace tune_figures {
namespace {

// Counted in stereo frames, so a window covers 2 * window_frames samples, or 4 * window_frames
// bytes.
constexpr int window_frames = window_seconds * rate;
constexpr double pi = 3.14159265358979323846;

// Packs both channels of frame i into one word, left in the low half. The casts to uint16_t keep a
// negative left sample from spreading its sign bits over the right one.
std::uint32_t Frame(const std::vector<std::int16_t>& pcm, std::size_t i) {
    return std::uint16_t(pcm[2 * i]) | std::uint32_t(std::uint16_t(pcm[2 * i + 1])) << 16;
}

// In-place radix-2 forward transform without scaling. The size must be a power of two, because
// both the reordering and the doubling of len rely on halving n evenly.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Bit-reversal reordering: j counts up with its bits mirrored, so for n = 8, i = 1 gives j =
    // 4. Swapping only when i < j keeps a pair from being swapped back.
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

// Plays the module once through. A non-empty `solo` mutes the channels not listed; an empty one
// mutes nothing.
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
        // Tested before the buffer is copied, so the first frame of the second time round stays
        // out of the result.
        if (fi.loop_count > 0) break;
        const auto* samples = static_cast<const std::int16_t*>(fi.buffer);
        const int count = fi.buffer_size / int(sizeof(std::int16_t));
        pass.pcm.insert(pass.pcm.end(), samples, samples + count);
        // One order position per stereo frame, which keeps pcm.size() at twice order.size(); Split
        // relies on this.
        pass.order.insert(pass.order.end(), std::size_t(count / 2), fi.pos);
    }
    xmp_end_player(ctx);
    return pass;
}

// Level relative to a full scale of 32768, so 3276.8 gives -20 dB. Silence returns -200 to avoid
// the logarithm of zero.
double Db(double rms) {
    return rms > 0 ? 20 * std::log10(rms / 32768.0) : -200;
}

// Both channels go into one mean. Summing in double keeps long renders from overflowing an
// integer.
double Rms(const std::vector<std::int16_t>& pcm) {
    double sum = 0;
    for (auto v : pcm) sum += double(v) * v;
    return pcm.empty() ? 0 : std::sqrt(sum / double(pcm.size()));
}

// A rolling hash finds the candidates; a comparison of the samples decides.
int RepeatedWindows(const std::vector<std::int16_t>& pcm, int& windows) {
    // The PCM is cut into adjoining windows and a shorter tail is dropped. A window counts once if
    // the same frames also begin at any earlier frame, aligned to a window or not. `windows` is
    // set even when there are too few to compare.
    const std::size_t frames = pcm.size() / 2;
    windows = int(frames / window_frames);
    if (windows < 2) return 0;
    constexpr std::uint64_t base = 1000003;
    // The weight of the oldest frame in the hash, needed to take it out again when the window
    // slides. The unsigned arithmetic wraps modulo 2^64 throughout, which keeps the rolling update
    // exact.
    std::uint64_t top = 1;  // base^(window-1)
    for (int i = 1; i < window_frames; ++i) top *= base;
    auto hash_at = [&](std::size_t start) {
        std::uint64_t h = 0;
        for (int i = 0; i < window_frames; ++i) h = h * base + Frame(pcm, start + i);
        return h;
    };
    // A multimap, since identical windows share a hash and each of them must be marked. Window 0
    // is left out because nothing comes before it.
    std::multimap<std::uint64_t, int> wanted;
    for (int w = 1; w < windows; ++w) wanted.emplace(hash_at(std::size_t(w) * window_frames), w);
    std::vector<bool> repeated(windows, false);
    std::uint64_t h = hash_at(0);
    // Only starts before the last window can be an earlier copy of something. This bound also
    // keeps the frame read at p + window_frames inside the last full window.
    const std::size_t last_start = std::size_t(windows - 1) * window_frames;
    for (std::size_t p = 0; p < last_start; ++p) {
        auto [from, to] = wanted.equal_range(h);
        for (auto it = from; it != to; ++it) {
            const std::size_t start = std::size_t(it->second) * window_frames;
            if (p < start && !repeated[it->second] &&
                std::memcmp(&pcm[2 * p], &pcm[2 * start], window_frames * 4) == 0)
                repeated[it->second] = true;
        }
        // Slides the hash by one frame: remove the oldest, shift the rest up by one power, add the
        // newest.
        h = (h - top * Frame(pcm, p)) * base + Frame(pcm, p + window_frames);
    }
    return int(std::count(repeated.begin(), repeated.end(), true));
}

// Hann-windowed blocks of 8192 frames.
double EnergyBelow(const std::vector<std::int16_t>& pcm, double hz) {
    // The block length has to stay a power of two for Fft. Frames after the last full block are
    // ignored, so input shorter than one block returns 0, as silence does.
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
        // The input is real, so the bins above n / 2 only mirror those below. Bin k lies at k *
        // rate / n Hz; the constant offset in bin 0 counts as low energy for any positive `hz`.
        for (std::size_t k = 0; k <= n / 2; ++k) {
            const double e = std::norm(block[k]);
            all += e;
            if (double(k) * rate / double(n) < hz) low += e;
        }
    }
    return all > 0 ? low / all : 0;
}

// The first result holds the frames whose order position lies in first..last, both ends included,
// and the second holds the rest. Separate stretches are joined end to end.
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

namespace {

// What a channel is playing while the harmony is read.
struct Voice {
    // Drums also keep -1 here, so they never count towards a chord.
    int pitch = -1;  // 0..11, -1 when silent
    // Both steps stay packed in the effect's byte: 0x37 means 3 and 7 semitones above the note.
    int arp = 0;     // the arpeggio's two steps in semitones (J xy), 0 when none
    int note = 0;
    double volume = 0;
    // May be fractional; OrderChords weighs the last, partly sounding row by the fraction left.
    double rows_left = 0;
};

// Indexed by Chord::Quality: row 0 is the major triad, row 1 the minor.
constexpr int chord_tones[][3] = {{0, 4, 7}, {0, 3, 7}};

// libxmp's code for the S3M arpeggio (J), and the one of other formats.
constexpr unsigned char s3m_arpeggio = 0xb4, arpeggio = 0x00;

// Samples the module only ever plays at one note: drums.
std::vector<bool> DrumInstruments(const xmp_module& m) {
    // Instrument numbers start at 1, so slot 0 stays unused. Only patterns reached from the order
    // list are searched.
    std::vector<std::set<int>> notes(std::size_t(m.ins) + 1);
    for (int o = 0; o < m.len; ++o) {
        // Order entries that are not pattern numbers, such as the S3M skip and end markers, have
        // no pattern to look up.
        if (m.xxo[o] >= m.pat) continue;
        const xmp_pattern& p = *m.xxp[m.xxo[o]];
        for (int ch = 0; ch < m.chn; ++ch) {
            const xmp_track& t = *m.xxt[p.index[ch]];
            for (int r = 0; r < t.rows; ++r)
                if (t.event[r].note > 0 && t.event[r].note < XMP_KEY_OFF && t.event[r].ins &&
                    t.event[r].ins <= m.ins)
                    notes[t.event[r].ins].insert(t.event[r].note);
        }
    }
    std::vector<bool> drum(notes.size());
    // Exactly one distinct note is required; an instrument that is never played is not a drum.
    for (std::size_t i = 1; i < notes.size(); ++i) drum[i] = notes[i].size() == 1;
    return drum;
}

// How many rows a note of instrument `ins` rings: forever when looped.
double RingRows(const xmp_module& m, int ins, int note) {
    const xmp_instrument& in = m.xxi[ins - 1];
    if (in.nsm < 1) return 0;
    const xmp_subinstrument& sub = in.sub[0];
    if (sub.sid < 0 || sub.sid >= m.smp) return 0;
    const xmp_sample& s = m.xxs[sub.sid];
    if (s.flg & XMP_SAMPLE_LOOP) return 1e9;
    // libxmp keeps the sample's rate as a transpose from 8363 Hz at C-4 (its note 49).
    const double hz = 8363 * std::pow(2.0, (note - 49 + sub.xpo + sub.fin / 128.0) / 12.0);
    // A tick lasts 2.5 / bpm seconds. At speed 6 and tempo 125 a row takes 0.12 s, so 8363 points
    // played at 8363 Hz ring for about 8.3 rows. The module's initial speed and tempo are used for
    // the whole song.
    const double row_seconds = 2.5 * m.spd / m.bpm;
    return s.len / hz / row_seconds;
}

// Scores all 24 major and minor triads: the share of weight on chord tones, less 0.6 times the
// share outside them, plus up to 0.4 when the bass sits on the root. With no weight at all the
// result is a default Chord.
Chord BestChord(const std::array<double, 12>& weight, const std::array<double, 12>& bass) {
    double total = 0, bass_total = 0;
    for (int i = 0; i < 12; ++i) total += weight[i], bass_total += bass[i];
    if (total <= 0) return {};
    Chord best;
    double best_score = -1e9;
    for (int q = 0; q < 2; ++q)
        for (int root = 0; root < 12; ++root) {
            double in = 0;
            for (int tone : chord_tones[q]) in += weight[(root + tone) % 12];
            const double score = in / total - 0.6 * (total - in) / total +
                                 (bass_total > 0 ? 0.4 * bass[root] / bass_total : 0);
            // The margin lets the earlier candidate win a tie, and major comes first. C and G
            // alone over a C bass score 1.4 as both C and Cm, so the answer is C.
            if (score > best_score + 1e-9) {
                best_score = score;
                best = {root, Chord::Quality(q)};
            }
        }
    return best;
}

}  // namespace

std::vector<std::vector<Chord>> OrderChords(xmp_context ctx) {
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    const xmp_module& m = *info.mod;
    const std::vector<bool> drum = DrumInstruments(m);
    // Voices and instrument numbers live across patterns, so a note held over a pattern boundary
    // still colours the next bar.
    std::vector<Voice> voice(std::size_t(m.chn));
    std::vector<int> instrument(std::size_t(m.chn), 0);
    std::vector<std::vector<Chord>> out;
    for (int o = 0; o < m.len; ++o) {
        // Skipped entries add nothing to the result, so its indices can fall behind the order
        // numbers.
        if (m.xxo[o] >= m.pat) continue;
        const xmp_pattern& p = *m.xxp[m.xxo[o]];
        std::vector<Chord> bars;
        std::array<double, 12> weight{}, bass{};
        for (int r = 0; r < p.rows; ++r) {
            for (int ch = 0; ch < m.chn; ++ch) {
                const xmp_event& e = m.xxt[p.index[ch]]->event[r];
                Voice& v = voice[std::size_t(ch)];
                if (e.ins && e.ins <= m.ins) instrument[std::size_t(ch)] = e.ins;
                const int ins = instrument[std::size_t(ch)];
                if (e.note >= XMP_KEY_OFF) v.pitch = -1;
                if (e.note > 0 && e.note < XMP_KEY_OFF && ins) {
                    // A new note resets the whole voice, so this must come before the volume
                    // column and the arpeggio of the same row are applied. Note 49 gives 48 % 12 =
                    // 0, which is C.
                    v = {drum[std::size_t(ins)] ? -1 : (e.note - 1) % 12, 0, e.note,
                         m.xxi[ins - 1].nsm ? m.xxi[ins - 1].sub[0].vol / 64.0 : 1.0,
                         RingRows(m, ins, e.note)};
                }
                // The library keeps the volume column one up; 0 is none.
                if (e.vol) v.volume = (e.vol - 1) / 64.0;
                // Effect 0 with parameter 0 is an empty effect column, not an arpeggio. An S3M J
                // with a zero parameter leaves the current steps as they are, while a row without
                // an arpeggio clears them.
                const bool arp = e.fxt == s3m_arpeggio || (e.fxt == arpeggio && e.fxp);
                if (arp && e.fxp) v.arp = e.fxp;
                if (!arp) v.arp = 0;
            }
            int lowest = -1;
            for (std::size_t ch = 0; ch < voice.size(); ++ch) {
                Voice& v = voice[ch];
                if (v.pitch < 0 || v.rows_left <= 0) continue;
                // A voice with 2.5 rows left adds its volume in full twice and then by half.
                const double w = v.volume * std::min(1.0, v.rows_left);
                if (v.arp) {
                    // The three tones share the weight of one voice, so an arpeggio counts no more
                    // than a held note. On C, 0x37 spreads it over C, Eb and G.
                    for (int step : {0, v.arp >> 4, v.arp & 15})
                        weight[std::size_t((v.pitch + step) % 12)] += w / 3;
                } else {
                    weight[std::size_t(v.pitch)] += w;
                }
                // Compares full notes rather than pitch classes, since the octave decides which
                // voice is the bass.
                if (lowest < 0 || v.note < voice[std::size_t(lowest)].note) lowest = int(ch);
                v.rows_left -= 1;
            }
            if (lowest >= 0) bass[std::size_t(voice[std::size_t(lowest)].pitch)] += 1;
            // A bar also closes at the end of a pattern, so leftover rows form a short bar of
            // their own.
            if ((r + 1) % rows_per_bar == 0 || r + 1 == p.rows) {
                bars.push_back(BestChord(weight, bass));
                weight = {};
                bass = {};
            }
        }
        out.push_back(std::move(bars));
    }
    return out;
}

std::string ChordName(const Chord& chord) {
    static const char* const names[] = {"C",  "C#", "D",  "Eb", "E",  "F",
                                        "F#", "G",  "Ab", "A",  "Bb", "B"};
    static const char* const qualities[] = {"", "m"};
    if (chord.root < 0) return "-";
    return std::string(names[chord.root]) + qualities[chord.quality];
}

// Writes roots as semitones above the first sounding chord, so transposed copies give the same
// text. Am F C G becomes "0m 8 3 10"; bars without a chord are "-".
std::string ProgressionKey(const std::vector<Chord>& bars) {
    int first = -1;
    for (const Chord& c : bars)
        if (c.root >= 0) {
            first = c.root;
            break;
        }
    std::string key;
    for (const Chord& c : bars) {
        if (!key.empty()) key += ' ';
        key += c.root < 0 ? std::string("-")
                          : std::to_string((c.root - first + 12) % 12) +
                                ChordName({0, c.quality}).substr(1);
    }
    return key;
}

// The fewest bars whose roots differ under any of the 12 transpositions: C F G C against D G A D
// is 0, at shift 2. Major and minor are not told apart, a silent bar matches only a silent one,
// and lists of unequal length differ in every bar of the longer.
int ProgressionDistance(const std::vector<Chord>& a, const std::vector<Chord>& b) {
    if (a.size() != b.size()) return int(std::max(a.size(), b.size()));
    int best = int(a.size());
    for (int shift = 0; shift < 12; ++shift) {
        int differ = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const int moved = a[i].root < 0 ? -1 : (a[i].root + shift) % 12;
            differ += moved != b[i].root;
        }
        best = std::min(best, differ);
    }
    return best;
}

// Gives each kind of progression a letter by first appearance and writes a letter only when the
// kind changes, so kinds A A B A yield "ABA". Orders are compared with the first example of a kind
// and may differ from it in one bar. Kinds after the 25th share Z.
std::string Sections(const std::vector<std::vector<Chord>>& orders) {
    std::vector<std::vector<Chord>> kinds;
    std::string runs;
    int previous = -1;
    for (const auto& bars : orders) {
        std::size_t kind = 0;
        while (kind < kinds.size() && ProgressionDistance(kinds[kind], bars) > 1) ++kind;
        if (kind == kinds.size()) kinds.push_back(bars);
        if (int(kind) == previous) continue;
        previous = int(kind);
        runs += char('A' + std::min<std::size_t>(kind, 25));
    }
    return runs;
}

// Counts the distinct letters other than the opening one: "ABAC" gives 2, and "A" gives 0.
int SectionsBeyondIntro(const std::string& sections) {
    if (sections.empty()) return 0;
    const std::set<char> kinds(sections.begin() + 1, sections.end());
    return int(kinds.size()) - int(kinds.count(sections[0]));
}

std::vector<std::string> DistinctProgressions(const std::vector<std::vector<Chord>>& orders) {
    std::vector<std::vector<Chord>> kinds;
    for (const auto& bars : orders) {
        // Entries without a single chord are left out here, whereas Sections gives them a letter
        // too.
        const bool any =
            std::any_of(bars.begin(), bars.end(), [](const Chord& c) { return c.root >= 0; });
        const bool known = std::any_of(kinds.begin(), kinds.end(), [&](const auto& kind) {
            return ProgressionDistance(kind, bars) <= 1;
        });
        if (any && !known) kinds.push_back(bars);
    }
    std::vector<std::string> keys;
    for (const auto& kind : kinds) keys.push_back(ProgressionKey(kind));
    return keys;
}

// For each channel, the fraction of rows on which a pitched note rings. Ring times come from
// RingRows, and instruments and notes carry over from pattern to pattern as in OrderChords.
std::vector<double> SoundingShare(xmp_context ctx) {
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    const xmp_module& m = *info.mod;
    const std::vector<bool> drum = DrumInstruments(m);
    std::vector<double> rows_left(std::size_t(m.chn), 0), share(std::size_t(m.chn), 0);
    std::vector<int> instrument(std::size_t(m.chn), 0);
    double total = 0;
    for (int o = 0; o < m.len; ++o) {
        if (m.xxo[o] >= m.pat) continue;
        const xmp_pattern& p = *m.xxp[m.xxo[o]];
        for (int r = 0; r < p.rows; ++r, ++total)
            for (std::size_t ch = 0; ch < rows_left.size(); ++ch) {
                const xmp_event& e = m.xxt[p.index[int(ch)]]->event[r];
                if (e.ins && e.ins <= m.ins) instrument[ch] = e.ins;
                const int ins = instrument[ch];
                if (e.note >= XMP_KEY_OFF || e.vol == 1) rows_left[ch] = 0;  // cut, volume 0
                // A drum hit counts as silence and also ends the note before it on that channel.
                if (e.note > 0 && e.note < XMP_KEY_OFF && ins)
                    rows_left[ch] = drum[std::size_t(ins)] ? 0 : RingRows(m, ins, e.note);
                // A partly filled row counts whole, so 2.5 rows of ringing add 3. The counter may
                // run below zero, which still reads as silent.
                share[ch] += rows_left[ch] > 0;
                rows_left[ch] -= 1;
            }
    }
    for (double& s : share) s = total > 0 ? s / total : 0;
    return share;
}

}  // namespace tune_figures

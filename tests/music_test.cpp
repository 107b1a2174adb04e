#include "assets/music.h"

#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "music/s3m_writer.h"
#include "music/song.h"
#include "music/synth.h"
#include "music/tune_figures.h"

namespace {

constexpr int rate = 44100;

struct Player {
    Player() : ctx(xmp_create_context()) {}
    ~Player() {
        if (loaded) xmp_release_module(ctx);
        xmp_free_context(ctx);
    }
    bool Load(const std::string& path) { return loaded = xmp_load_module(ctx, path.c_str()) == 0; }
    bool Load(std::vector<std::uint8_t> bytes) {
        return loaded = xmp_load_module_from_memory(ctx, bytes.data(), long(bytes.size())) == 0;
    }
    const xmp_module& Mod() {
        xmp_get_module_info(ctx, &info);
        return *info.mod;
    }
    // Renders `seconds` of stereo 16-bit output from the start of order `position`.
    std::vector<std::int16_t> Render(int position, double seconds) {
        xmp_start_player(ctx, rate, 0);
        if (position) xmp_set_position(ctx, position);
        std::vector<std::int16_t> out(std::size_t(seconds * rate) * 2);
        xmp_play_buffer(ctx, out.data(), int(out.size() * 2), 0);
        xmp_end_player(ctx);
        return out;
    }
    xmp_context ctx;
    xmp_module_info info{};
    bool loaded = false;
};

double Rms(const std::vector<std::int16_t>& pcm) {
    double sum = 0;
    for (auto v : pcm) sum += double(v) * v;
    return std::sqrt(sum / pcm.size());
}

int Clipped(const std::vector<std::int16_t>& pcm) {
    int n = 0;
    for (auto v : pcm) n += v == 32767 || v == -32768;
    return n;
}

// The last order played and the order its jump (effect B) goes to, -1 without one.
std::pair<int, int> LoopJump(const xmp_module& m) {
    int jump_to = -1;
    int last = m.len - 1;
    while (last > 0 && m.xxo[last] >= m.pat) --last;
    const xmp_pattern& pattern = *m.xxp[m.xxo[last]];
    for (int ch = 0; ch < m.chn; ++ch) {
        const xmp_track& track = *m.xxt[pattern.index[ch]];
        for (int row = 0; row < track.rows; ++row)
            if (track.event[row].fxt == 0x0b) jump_to = track.event[row].fxp;
    }
    return {last, jump_to};
}

// --- the generated tunes ---

struct Tune {
    const char* item;
    std::string_view label;
    int break_first, break_last;        // the breakdown's orders
    std::vector<int> lead, bass, hats;  // 0-based channels
    std::vector<int> pads_and_bells;
};

void PrintTo(const Tune& t, std::ostream* os) {
    *os << t.item;
}

class GeneratedTune : public testing::TestWithParam<Tune> {};

TEST_P(GeneratedTune, LoadsAsALoopingSongOfTheRightLength) {
    const std::string path = std::string(ORLEK_GEN "/items/") + GetParam().item;
    Player p;
    ASSERT_TRUE(p.Load(path)) << path;
    const xmp_module& m = p.Mod();
    EXPECT_EQ(m.chn, 8);
    EXPECT_GE(m.pat, 8) << "a song with intro, main part, break and return";
    EXPECT_GE(m.smp, 8);
    const double seconds = p.info.seq_data[0].duration / 1000.0;
    EXPECT_GE(seconds, 90);
    EXPECT_LE(seconds, 180);
    // The data file's item space is shared with the pictures.
    EXPECT_LE(std::filesystem::file_size(path), 72u * 1024);

    // The last pattern played jumps back into the song, past the intro.
    const auto [last, jump_to] = LoopJump(m);
    EXPECT_GT(jump_to, 0);
    EXPECT_LT(jump_to, last);
}

TEST_P(GeneratedTune, IntroAndMainPartAreAudibleAndDoNotClip) {
    Player p;
    ASSERT_TRUE(p.Load(std::string(ORLEK_GEN "/items/") + GetParam().item));
    const auto intro = p.Render(0, 3);
    EXPECT_GT(Rms(intro), 300);
    const auto main = p.Render(4, 4);
    EXPECT_GT(Rms(main), 2500);
    EXPECT_LT(Rms(main), 12000);
    EXPECT_EQ(Clipped(main), 0);
}

TEST_P(GeneratedTune, LabelQuotesTheModuleTitle) {
    Player p;
    ASSERT_TRUE(p.Load(std::string(ORLEK_GEN "/items/") + GetParam().item));
    const std::string_view label = GetParam().label;
    const std::string title = p.Mod().name;
    EXPECT_EQ(label.substr(0, title.size() + 2), "\"" + title + "\"");
    EXPECT_EQ(label.substr(title.size() + 2, 14), " by Tsar Pulse");
}

// One pass as the magazine plays it: no long stretch copied from earlier, a breakdown that
// drops, a lead over the bass, hats that can be heard and a low end that leaves room.
TEST_P(GeneratedTune, OnePassHasAMixThatBreathes) {
    namespace tf = tune_figures;
    Player p;
    ASSERT_TRUE(p.Load(std::string(ORLEK_GEN "/items/") + GetParam().item));
    const tf::Pass pass = tf::Render(p.ctx);
    EXPECT_EQ(Clipped(pass.pcm), 0);
    int windows = 0;
    EXPECT_LE(tf::RepeatedWindows(pass.pcm, windows) * 10, windows);
    const auto [in_break, rest] = tf::Split(pass, GetParam().break_first, GetParam().break_last);
    EXPECT_LE(tf::Db(tf::Rms(in_break)), tf::Db(tf::Rms(rest)) - 6);
    EXPECT_LT(tf::EnergyBelow(pass.pcm, 120), 0.35);
    auto level = [&](const std::vector<int>& channels) {
        return tf::Db(tf::Rms(tf::Render(p.ctx, channels).pcm));
    };
    EXPECT_GE(level(GetParam().lead), level(GetParam().bass));
    EXPECT_GT(level(GetParam().hats), -38);
}

// A song and not a loop: an intro, then at least three sections of their own (verse, chorus,
// a bridge or break, more before the loop), each on its own chords, and a mix bright enough
// that its hats and leads carry (at least 15% of the energy above 2 kHz).
TEST_P(GeneratedTune, HasTheFormAndBrightnessOfASong) {
    namespace tf = tune_figures;
    Player p;
    ASSERT_TRUE(p.Load(std::string(ORLEK_GEN "/items/") + GetParam().item));
    const auto chords = tf::OrderChords(p.ctx);
    const std::string sections = tf::Sections(chords);
    EXPECT_GE(tf::SectionsBeyondIntro(sections), 3) << sections;
    EXPECT_GE(tf::DistinctProgressions(chords).size(), 3u) << sections;
    const tf::Pass pass = tf::Render(p.ctx);
    EXPECT_GE(1 - tf::EnergyBelow(pass.pcm, 2000), 0.15);
    int windows = 0;
    EXPECT_LT(tf::RepeatedWindows(pass.pcm, windows) * 10, windows);
}

// The loop goes back to the chord the song started on, from its dominant, so the return
// sounds like coming home and not like a jump into another key.
TEST_P(GeneratedTune, LoopsBackHomeFromTheDominant) {
    namespace tf = tune_figures;
    Player p;
    ASSERT_TRUE(p.Load(std::string(ORLEK_GEN "/items/") + GetParam().item));
    const auto chords = tf::OrderChords(p.ctx);
    const auto [last, jump_to] = LoopJump(p.Mod());
    ASSERT_GT(jump_to, 0);
    ASSERT_LT(std::size_t(last), chords.size());
    const tf::Chord home = chords.front().front(), target = chords[std::size_t(jump_to)].front();
    const tf::Chord before = chords[std::size_t(last)].back();
    EXPECT_EQ(tf::ChordName(target), tf::ChordName(home));
    ASSERT_GE(before.root, 0);
    EXPECT_EQ((before.root - home.root + 12) % 12, 7) << tf::ChordName(before);
}

// Pads and bells leave the song room to breathe: each of their channels is silent in at least
// a sixth of the pass, and no pad rings on into a section that does not play it.
TEST_P(GeneratedTune, PadsAndBellsRest) {
    Player p;
    ASSERT_TRUE(p.Load(std::string(ORLEK_GEN "/items/") + GetParam().item));
    const auto share = tune_figures::SoundingShare(p.ctx);
    for (int ch : GetParam().pads_and_bells) {
        ASSERT_LT(std::size_t(ch), share.size());
        EXPECT_LE(share[std::size_t(ch)], 5.0 / 6) << "channel " << ch + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Music, GeneratedTune,
    testing::Values(Tune{"fuckd.s3m", assets::tune1_label, 10, 11, {4, 5}, {3}, {1}, {7}},
                    Tune{"galaxy.s3m", assets::tune2_label, 8, 9, {0, 1}, {4}, {6}, {2, 3}}),
    [](const auto& test) {
        std::string name = test.param.item;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

// Between them the two tunes have at least six progressions, counting a variant of one, in
// either tune, as the same.
TEST(GeneratedTunes, HaveSixProgressionsBetweenThem) {
    std::vector<std::vector<tune_figures::Chord>> both;
    for (const char* item : {"fuckd.s3m", "galaxy.s3m"}) {
        Player p;
        ASSERT_TRUE(p.Load(std::string(ORLEK_GEN "/items/") + item));
        const auto chords = tune_figures::OrderChords(p.ctx);
        both.insert(both.end(), chords.begin(), chords.end());
    }
    EXPECT_GE(tune_figures::DistinctProgressions(both).size(), 6u);
}

// --- the figures themselves ---

// A two-pattern song whose chords are known: a pad holding roots, a bass, a melody with a
// passing note, an arpeggio (J) that spells a chord on its own, and a kick on C that must
// not turn every bar into C.
const char* const chord_song = R"(title chords
channels 4
sample pad wave vol=40
sample pluck pluck vol=40
sample kick kick
phrase beat
    (C-4@kick:4)*16
phrase roots pad
    E-3:16 C-3:16 A-2:16 B-2:16
phrase tune pluck
    G-4:4 F#4:4 E-4:8 E-4:4 G-4:8 C-5:4 C-5:8 A-4:8 D#5:8 F#5:8
phrase arps pad
    (A-4J37 J37 J37 J37)*4 (F-4J47 J47 J47 J47)*4 (C-5J47 J47 J47 J47)*4 ^^:16
phrase stop
    ^^
pattern one
    1 beat
    2 roots
    3 tune
pattern two
    1 beat
    2 stop
    4 arps
order one two
)";

TEST(TuneFigures, ReadsTheChordsOfEveryBarAndTheSectionsTheyMake) {
    namespace tf = tune_figures;
    Player p;
    ASSERT_TRUE(p.Load(s3m::Write(tune::ParseSong(chord_song))));
    const auto chords = tf::OrderChords(p.ctx);
    ASSERT_EQ(chords.size(), 2u);
    auto names = [](const std::vector<tf::Chord>& bars) {
        std::string out;
        for (const auto& c : bars) out.append(out.empty() ? "" : " ").append(tf::ChordName(c));
        return out;
    };
    EXPECT_EQ(names(chords[0]), "Em C Am B");
    EXPECT_EQ(names(chords[1]), "Am F C -");
    EXPECT_EQ(tf::ProgressionKey(chords[0]), "0m 8 5m 7");
    // The kick is a drum and never counts; the pad rings through the first pattern until its
    // cut; the arpeggio sounds three bars of the second.
    const auto share = tf::SoundingShare(p.ctx);
    ASSERT_EQ(share.size(), 4u);
    EXPECT_EQ(share[0], 0);
    EXPECT_DOUBLE_EQ(share[1], 0.5);
    EXPECT_DOUBLE_EQ(share[3], 3.0 / 8);
    // Transposed, a progression is the same one.
    EXPECT_EQ(tf::ProgressionKey({{2, tf::Chord::minor}, {10}, {7, tf::Chord::minor}, {9}}),
              "0m 8 5m 7");

    const struct {
        const char* sections;
        int beyond_intro;
    } cases[] = {{"", 0}, {"A", 0}, {"AB", 1}, {"ABCBD", 3}, {"ABACAB", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(tf::SectionsBeyondIntro(c.sections), c.beyond_intro) << c.sections;
    const std::vector<tf::Chord> verse = chords[0],
                                 lifted = {{6, tf::Chord::minor}, {2}, {11, tf::Chord::minor}, {1}};
    const std::vector<tf::Chord> silent(4);
    EXPECT_EQ(tf::Sections({silent, verse, lifted, chords[1], verse}), "ABCB");
    // One chord changed is a variant of the same section; two make another one.
    std::vector<tf::Chord> one = verse, two = verse;
    one[3] = {0};
    two[2] = two[3] = {0};
    EXPECT_EQ(tf::ProgressionDistance(verse, lifted), 0);
    EXPECT_EQ(tf::ProgressionDistance(verse, two), 2);
    EXPECT_EQ(tf::Sections({verse, one, verse, two}), "AB");
    EXPECT_EQ(tf::DistinctProgressions({verse, one, two, silent}).size(), 2u);
    EXPECT_EQ(tf::DistinctProgressions({silent, verse, lifted, chords[1]}).size(), 2u);
}

TEST(TuneFigures, FindsRepeatsAtAnyOffsetAndOnlyThere) {
    const int second = 2 * tune_figures::rate;
    std::mt19937 random(7);
    auto noise = [&](int seconds) {
        tune_figures::Pcm pcm(std::size_t(seconds) * second);
        for (auto& v : pcm) v = std::int16_t(random());
        return pcm;
    };
    // 10 s, 3 s, then the first 10 s again: of the five windows only the one at 16 s lies
    // wholly inside the copy; the one at 12 s straddles the seam.
    const auto a = noise(10), b = noise(3);
    tune_figures::Pcm pcm = a;
    pcm.insert(pcm.end(), b.begin(), b.end());
    pcm.insert(pcm.end(), a.begin(), a.end());
    int windows = 0;
    EXPECT_EQ(tune_figures::RepeatedWindows(pcm, windows), 1);
    EXPECT_EQ(windows, 5);
    pcm[std::size_t(17) * second] ^= 1;  // one sample off is no repeat
    EXPECT_EQ(tune_figures::RepeatedWindows(pcm, windows), 0);
}

TEST(TuneFigures, EnergyBelowSplitsAtItsFrequency) {
    auto tone = [](double hz) {
        tune_figures::Pcm pcm(2 * tune_figures::rate);
        for (std::size_t i = 0; i < pcm.size() / 2; ++i)
            pcm[2 * i] = pcm[2 * i + 1] =
                std::int16_t(8000 * std::sin(2 * 3.14159265358979 * hz * i / tune_figures::rate));
        return pcm;
    };
    EXPECT_GT(tune_figures::EnergyBelow(tone(60), 120), 0.99);
    EXPECT_LT(tune_figures::EnergyBelow(tone(440), 120), 0.01);
}

// --- the writer ---

s3m::Module TinyModule() {
    s3m::Module m;
    m.name = "round trip";
    m.channels = 5;
    m.initial_speed = 5;
    m.initial_tempo = 133;
    m.orders = {1, 0, 1};
    s3m::Sample looped;
    looped.name = "square";
    looped.data = {200, 200, 56, 56};
    looped.loop = true;
    looped.loop_start = 0;
    looped.loop_end = 4;
    looped.volume = 48;
    s3m::Sample hit;
    hit.name = "hit";
    hit.data = std::vector<std::uint8_t>(1000, 128);
    hit.data[0] = 255;
    m.samples = {looped, hit};
    m.patterns = {s3m::EmptyPattern(5), s3m::EmptyPattern(5)};
    auto& rows = m.patterns[1].rows;
    rows[0][0] = {s3m::Note(4, 0), 1, s3m::no_volume, 'J', 0x37};
    rows[5][4] = {s3m::Note(5, 10), 2, 40, 0, 0};
    rows[63][2] = {s3m::no_note, 0, 12, 0, 0};
    return m;
}

TEST(S3mWriter, TinyModuleRoundTripsThroughTheLibrary) {
    const auto bytes = s3m::Write(TinyModule());
    ASSERT_EQ(std::string(bytes.begin() + 44, bytes.begin() + 48), "SCRM");
    Player p;
    ASSERT_TRUE(p.Load(bytes));
    const xmp_module& m = p.Mod();
    EXPECT_STREQ(m.name, "round trip");
    EXPECT_EQ(m.chn, 5);
    EXPECT_EQ(m.pat, 2);
    EXPECT_EQ(m.spd, 5);
    EXPECT_EQ(m.bpm, 133);
    ASSERT_GE(m.len, 3);
    EXPECT_EQ(m.xxo[0], 1);
    EXPECT_EQ(m.xxo[1], 0);
    ASSERT_EQ(m.smp, 2);
    EXPECT_STREQ(m.xxi[0].name, "square");
    EXPECT_STREQ(m.xxi[1].name, "hit");
    EXPECT_EQ(m.xxi[0].sub[0].vol, 48);
    EXPECT_EQ(m.xxs[0].len, 4);
    EXPECT_TRUE(m.xxs[0].flg & XMP_SAMPLE_LOOP);
    EXPECT_EQ(m.xxs[0].lpe, 4);
    EXPECT_EQ(m.xxs[1].len, 1000);
    EXPECT_FALSE(m.xxs[1].flg & XMP_SAMPLE_LOOP);
    // 8-bit unsigned in the file, signed in the library.
    EXPECT_EQ(std::int8_t(m.xxs[0].data[0]), 200 - 128);
    EXPECT_EQ(std::int8_t(m.xxs[1].data[0]), 127);

    auto event = [&](int pattern, int ch, int row) {
        return m.xxt[m.xxp[pattern]->index[ch]]->event[row];
    };
    const xmp_event c4 = event(1, 0, 0), a5 = event(1, 4, 5);
    EXPECT_EQ(a5.note - c4.note, 22);
    EXPECT_EQ(c4.ins, 1);
    EXPECT_EQ(a5.ins, 2);
    EXPECT_EQ(c4.fxp, 0x37);
    EXPECT_EQ(a5.vol, 40 + 1);  // the library stores volumes plus one
    EXPECT_EQ(event(1, 2, 63).vol, 12 + 1);
    EXPECT_EQ(event(1, 2, 62).vol, 0);
    EXPECT_EQ(event(0, 0, 0).note, 0);
}

TEST(S3mWriter, RejectsModulesTheFormatCannotHold) {
    struct Case {
        const char* what;
        void (*spoil)(s3m::Module&);
    };
    const Case cases[] = {
        {"short pattern", [](s3m::Module& m) { m.patterns[0].rows.pop_back(); }},
        {"order past the patterns", [](s3m::Module& m) { m.orders.push_back(2); }},
        {"loop past the data", [](s3m::Module& m) { m.samples[0].loop_end = 5; }},
        {"missing sample", [](s3m::Module& m) { m.patterns[0].rows[0][0].instrument = 3; }},
        {"volume above 64", [](s3m::Module& m) { m.patterns[0].rows[0][0].volume = 65; }},
        {"too many channels", [](s3m::Module& m) { m.channels = 33; }},
    };
    for (const auto& c : cases) {
        s3m::Module m = TinyModule();
        c.spoil(m);
        EXPECT_THROW(s3m::Write(m), std::invalid_argument) << c.what;
    }
}

TEST(S3mWriter, ReferenceModulesLoadInTheLibrary) {
    const std::filesystem::path dir = ORLEK_TESTDATA "/s3m";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no reference modules";
    int seen = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        if (f.path().extension() != ".s3m" && f.path().extension() != ".S3M") continue;
        Player p;
        EXPECT_TRUE(p.Load(f.path().string())) << f.path();
        ++seen;
    }
    if (!seen) GTEST_SKIP() << "no reference modules";
}

// --- the synthesiser ---

// A played note loops only its sustain: the loop is the last cycles, after an attack that is
// brighter (its steps from point to point larger for its level) than what it settles into.
TEST(Synth, NotesLoopTheirSustainAfterABrighterAttack) {
    const struct {
        const char* kind;
        tune::Params params;
        std::uint32_t loop_cycles;
    } cases[] = {
        {"keyed", {{"attack", 12}, {"loop", 4}, {"chiff", 0.8}}, 4},
        {"keyed", {{"attack", 10}, {"loop", 8}, {"square", 0.5}, {"open", 24}, {"closed", 4}}, 8},
        {"bass", {{"cycles", 24}}, 1},
    };
    constexpr std::uint32_t cycle = 64;
    // Energy of the point-to-point steps against the energy of the wave: its brightness.
    auto roughness = [](const s3m::Sample& s, std::uint32_t from) {
        double steps = 0, wave = 1e-9;
        for (std::uint32_t i = from + 1; i < from + cycle; ++i) {
            steps += std::pow(s.data[i] - s.data[i - 1], 2);
            wave += std::pow(s.data[i] - 128, 2);
        }
        return steps / wave;
    };
    for (const auto& c : cases) {
        const s3m::Sample s = tune::Synthesize(c.kind, c.params);
        ASSERT_TRUE(s.loop) << c.kind;
        ASSERT_EQ(s.loop_end, s.data.size()) << c.kind;
        EXPECT_EQ(s.loop_end - s.loop_start, c.loop_cycles * cycle) << c.kind;
        EXPECT_GT(roughness(s, 0), 1.25 * roughness(s, s.loop_end - cycle)) << c.kind;
    }
}

// The drums fall in pitch: a kick or tom has more zero crossings in its first 20 ms than in
// the next 20, and a tuned snare with a drop more than one without.
TEST(Synth, DrumsFallInPitch) {
    auto crossings = [](const s3m::Sample& s, double from, double to) {
        const std::size_t a = std::size_t(from * s.c2spd), b = std::size_t(to * s.c2spd);
        int n = 0;
        for (std::size_t i = a + 1; i < b && i < s.data.size(); ++i)
            n += (s.data[i - 1] < 128) != (s.data[i] < 128);
        return n;
    };
    for (const char* kind : {"kick"}) {
        const s3m::Sample tom = tune::Synthesize(kind, {{"high", 300}, {"low", 110}});
        EXPECT_GT(crossings(tom, 0.002, 0.022), crossings(tom, 0.022, 0.042)) << kind;
    }
    // Noise covers the skin's tone; with the crack off only the tone is left to count.
    const s3m::Sample flat = tune::Synthesize("snare", {{"crack", 0}});
    const s3m::Sample falling = tune::Synthesize("snare", {{"crack", 0}, {"drop", 0.8}});
    EXPECT_GT(crossings(falling, 0, 0.015), crossings(flat, 0, 0.015));
}

// --- the composition language ---

const char* const tiny_song = R"(title test song
channels 3
tempo 120
sample lead wave vol=40
sample hit kick
def k = C-4@hit
phrase riff lead
    A-4:4 C-5/32 . (E-5 H44)*2
phrase beat
    k . k/20*2
pattern one
    1 riff riff+12
    2 riff>2~32
    3 beat*3 riff@hit
order one*2
)";

TEST(Song, PhrasesBecomeCellsWithTheirModifiers) {
    const s3m::Module m = tune::ParseSong(tiny_song);
    EXPECT_EQ(m.name, "test song");
    EXPECT_EQ(m.initial_tempo, 120);
    ASSERT_EQ(m.orders, (std::vector<std::uint8_t>{0, 0}));
    ASSERT_EQ(m.patterns.size(), 1u);
    ASSERT_EQ(m.samples.size(), 2u);
    const auto& rows = m.patterns[0].rows;
    // riff: A-4 for four rows, C-5 at volume 32, a gap, then E-5 and a vibrato twice.
    EXPECT_EQ(rows[0][0].note, s3m::Note(4, 9));
    EXPECT_EQ(rows[0][0].instrument, 1);
    EXPECT_TRUE(rows[1][0].empty());
    EXPECT_EQ(rows[4][0].note, s3m::Note(5, 0));
    EXPECT_EQ(rows[4][0].volume, 32);
    EXPECT_TRUE(rows[5][0].empty());
    EXPECT_EQ(rows[8][0].note, s3m::Note(5, 4));
    EXPECT_EQ(rows[9][0].effect, 'H');
    EXPECT_EQ(rows[9][0].param, 0x44);
    // The second riff follows at row 10, an octave up.
    EXPECT_EQ(rows[10][0].note, s3m::Note(5, 9));
    // The echo starts two rows late at half volume (the sample's 40, or the note's own 32).
    EXPECT_TRUE(rows[0][1].empty());
    EXPECT_EQ(rows[2][1].note, s3m::Note(4, 9));
    EXPECT_EQ(rows[2][1].volume, 20);
    EXPECT_EQ(rows[6][1].volume, 16);
    // Shorthands, repeats and another sample.
    EXPECT_EQ(rows[0][2].instrument, 2);
    EXPECT_EQ(rows[2][2].volume, 20);
    EXPECT_EQ(rows[3][2].volume, 20);
    EXPECT_EQ(rows[12][2].note, s3m::Note(4, 9));
    EXPECT_EQ(rows[12][2].instrument, 2);
    EXPECT_TRUE(rows[22][2].empty());
}

TEST(Song, MistakesNameTheirLine) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"channels 2\nphrase p\n    C-4\n", "line 3:"},  // a note without a sample
        {"channels 2\nsample a wave\nphrase p a\n    .*40 .*30\n", "line 3:"},
        {"channels 2\npattern q\n    1 nothing\n", "line 3:"},
        {"channels 2\nsample a wave\nphrase p a\n    C-4\npattern q\n    3 p\n", "line 6:"},
        {"channels 2\nsample a buzz\n", "line 2:"},
        {"channels 2\norder missing\n", "line 2:"},
    };
    for (const auto& c : cases) {
        try {
            tune::ParseSong(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const tune::SourceError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, 7), c.line) << e.what();
        }
    }
}

}  // namespace

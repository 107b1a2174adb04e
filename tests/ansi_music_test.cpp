// ANSI music and the bell on the PC speaker, followed in machine time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ansi/interpreter.h"
#include "ansi/music.h"
#include "pc/ports.h"
#include "pc/speaker.h"
#include "pc/timer.h"
#include "screen/console.h"
#include "support/machine.h"

namespace {

namespace console = screen::console;

// What the speaker did: a tone (0 for silence) and how long it lasted, in whole ms.
struct Span {
    int hz, ms;
    bool operator==(const Span&) const = default;
};

void PrintTo(const Span& s, std::ostream* os) {
    *os << s.hz << " Hz " << s.ms << " ms";
}

// Follows the speaker as machine time moves: the tone of each step is the one that was set
// when it began, since ports are written between steps.
class SpeakerLog {
public:
    SpeakerLog() {
        host_.on_sync = [this](std::int64_t now) {
            Add(pc::speaker::ToneHz(), now - last_);
            last_ = now;
        };
        last_ = pc::timer::NowUs();
    }
    // The spans in order, neighbours of the same tone merged, tones to the nearest Hz, spans
    // under half a millisecond left out.
    std::vector<Span> Spans() const {
        std::vector<Span> out;
        for (const auto& [hz, us] : raw_) {
            // A tone that runs on into the next note lives only while the key check runs.
            if (us < 500) continue;
            out.push_back({int(std::lround(hz)), int(std::lround(us / 1000.0))});
        }
        return out;
    }
    testing_support::FakeHost& host() { return host_; }

private:
    void Add(double hz, std::int64_t us) {
        if (us == 0) return;
        if (!raw_.empty() && std::abs(raw_.back().first - hz) < 1e-9)
            raw_.back().second += double(us);
        else
            raw_.push_back({hz, double(us)});
    }
    testing_support::FakeHost host_;
    std::int64_t last_ = 0;
    std::vector<std::pair<double, double>> raw_;
};

// The tone the PIT makes for a note of f Hz (divisor 1193181 div f), to the nearest Hz.
int PitHz(int f) {
    return int(std::lround(double(pc::timer::pit_clock_hz) / (1193181 / f)));
}

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetAll();
        ansi::ResetAnsiInterpreter();
        ansi::ResetAnsiMusic();
    }
};

struct MusicCase {
    const char* name;
    std::string music;
    std::vector<Span> spans;  // tones given as the note's frequency
};

void PrintTo(const MusicCase& c, std::ostream* os) {
    *os << c.name;
}

class MusicTable : public MusicTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MusicTable, SoundsTheNotesForTheirLengths) {
    SpeakerLog log;
    ansi::PlayAnsiMusic(GetParam().music);
    std::vector<Span> expected;
    for (Span s : GetParam().spans) expected.push_back({s.hz ? PitHz(s.hz) : 0, s.ms});
    EXPECT_EQ(log.Spans(), expected);
    EXPECT_EQ(pc::speaker::ToneHz(), 0) << "the speaker is silent afterwards";
}

constexpr int a4 = 440, c4 = 262, cs4 = 277, f4 = 349;

INSTANTIATE_TEST_SUITE_P(
    Music, MusicTable,
    ::testing::Values(
        MusicCase{"a_quarter_at_tempo_120", "A", {{a4, 438}, {0, 62}}},
        MusicCase{"eighth", "C8", {{c4, 219}, {0, 31}}},
        MusicCase{"dotted_quarter", "C.", {{c4, 656}, {0, 94}}},
        MusicCase{"double_dotted_quarter", "C..", {{c4, 984}, {0, 141}}},
        MusicCase{"sixty_fourth", "C64", {{c4, 27}, {0, 4}}},
        MusicCase{"length_above_64_used_unchanged", "C99", {{c4, 18}, {0, 2}}},
        MusicCase{"pause_quarter_is_480", "P4", {{0, 480}}},
        MusicCase{"pause_eighth", "P8", {{0, 240}}}, MusicCase{"pause_dotted", "P4.", {{0, 720}}},
        MusicCase{"pause_length_0_takes_default", "L8P0", {{0, 240}}},
        MusicCase{"length_0_and_65_give_4", "L8L0CL65C", {{c4, 438}, {0, 62}, {c4, 438}, {0, 62}}},
        MusicCase{"length_sets_default", "L8C", {{c4, 219}, {0, 31}}},
        MusicCase{"tempo_out_of_range_gives_120",
                  "T60T20AT60T300A",
                  {{a4, 438}, {0, 62}, {a4, 438}, {0, 62}}},
        MusicCase{"tempo_60", "T60A", {{a4, 875}, {0, 125}}},
        MusicCase{"octave_9_gives_3", "O1O9A", {{a4, 438}, {0, 62}}},
        MusicCase{"octave_without_number_is_0", "OA", {{55, 438}, {0, 62}}},
        MusicCase{"octave_0_starts_at_c_33", "O0C", {{33, 438}, {0, 62}}},
        MusicCase{"octave_7_g_is_6272", "O7G", {{6272, 438}, {0, 62}}},
        MusicCase{"c_flat_is_c", "C-", {{c4, 438}, {0, 62}}},
        MusicCase{"d_flat_is_c_sharp", "D-", {{cs4, 438}, {0, 62}}},
        MusicCase{"e_sharp_is_f", "E#", {{f4, 438}, {0, 62}}},
        MusicCase{"plus_is_sharp", "C+", {{cs4, 438}, {0, 62}}},
        MusicCase{"b_sharp_is_next_octaves_c", "O2B#", {{c4, 438}, {0, 62}}},
        MusicCase{"skipped_characters_keep_the_octave", "N S<>A", {{a4, 438}, {0, 62}}},
        // Beyond the tables the notes go on in equal temperature.
        MusicCase{"octave_7_a_beyond_tables", "O7A", {{7040, 438}, {0, 62}}},
        MusicCase{"octave_7_b_sharp_beyond_tables", "O7B#", {{8372, 438}, {0, 62}}},
        // Lengths without a defined result neither hang nor stop the run.
        MusicCase{"written_length_0_takes_default", "L8C0", {{c4, 219}, {0, 31}}},
        MusicCase{"huge_length_sounds_nothing", "C65535", {}},
        MusicCase{"number_wraps_at_16_bits", "T65656A", {{a4, 438}, {0, 62}}},
        // Every dot adds half again: six give 11389 / 120 / 4 * 240 = 5695 ms.
        MusicCase{"six_dots_all_count", "C......", {{c4, 4983}, {0, 712}}}),
    [](const ::testing::TestParamInfo<MusicCase>& test) { return std::string(test.param.name); });

// How long music lasts, without playing it: as the player's notes and pauses add up, with
// the settings carried on, and a run of dots that would overflow capped at 2^26 / 1000 whole
// lengths (about 9 hours).
TEST(MusicLength, AddsUpAsThePlayerPlays) {
    struct Case {
        std::string music;
        std::int64_t ms;
    };
    for (const Case& c :
         {Case{"A", 500}, Case{"C......", 5695}, Case{"T60AP4", 1000 + 960}, Case{"L8CC", 500},
          Case{"C" + std::string(40, '.'), 33554432}, Case{"P" + std::string(40, '.'), 33554400}}) {
        ansi::MusicSettings settings;
        EXPECT_EQ(ansi::AnsiMusicMs(c.music, settings), c.ms) << c.music;
    }
    ansi::MusicSettings carried;
    ansi::AnsiMusicMs("T60L8", carried);
    EXPECT_EQ(ansi::AnsiMusicMs("C", carried), 500) << "tempo and length carry on";
}

TEST_F(MusicTest, TempoHoldsFromOneSequenceToTheNext) {
    ansi::InterpretAnsi("\x1B[MT60\x0E");
    SpeakerLog log;
    ansi::InterpretAnsi("\x1B[MA\x0E");
    EXPECT_EQ(log.Spans(), (std::vector<Span>{{PitHz(a4), 875}, {0, 125}}));
}

TEST_F(MusicTest, InterpreterPlaysThreeEighthsAndShowsNothing) {
    console::GotoXY(5, 5);
    SpeakerLog log;
    ansi::InterpretAnsi("\x1B[MFT120L8CDE\x0E");
    EXPECT_EQ(
        log.Spans(),
        (std::vector<Span>{
            {PitHz(262), 219}, {0, 31}, {PitHz(294), 219}, {0, 31}, {PitHz(330), 219}, {0, 31}}));
    EXPECT_EQ(console::WhereX(), 5);
}

TEST_F(MusicTest, LowerCaseFAfterTheIntroducerIsANote) {
    SpeakerLog log;
    ansi::InterpretAnsi("\x1B[Mf\x0E");
    EXPECT_EQ(log.Spans(), (std::vector<Span>{{PitHz(349), 438}, {0, 62}}));
}

TEST_F(MusicTest, KeyPressedDuringMusicDoesNotStopItAndStaysWaiting) {
    SpeakerLog log;
    log.host().PressAt(100000, pc::keyboard::scan::space);
    log.host().ReleaseAt(150000, pc::keyboard::scan::space);
    std::int64_t start = pc::timer::NowUs();
    ansi::PlayAnsiMusic("AAA");
    EXPECT_EQ(std::lround((pc::timer::NowUs() - start) / 1000.0), 1500);
    ASSERT_TRUE(console::KeyPressed());
    EXPECT_EQ(console::ReadKey(), ' ');
}

TEST_F(MusicTest, RecordingHearsTheNote) {
    testing_support::FakeHost host;
    ansi::PlayAnsiMusic("A");
    pc::timer::DelayMs(10);
    const int rate = 44100;
    auto left = [&](int i) { return host.audio[std::size_t(2 * i)]; };
    ASSERT_GE(host.audio.size(), std::size_t(2 * rate / 2));
    int flips = 0;
    for (int i = 1; i < rate * 438 / 1000; ++i) flips += (left(i) > 0) != (left(i - 1) > 0);
    // Two sign changes a period: 440 Hz for 0.438 s.
    EXPECT_NEAR(flips, 2 * 440 * 0.438, 4);
    for (int i = rate * 439 / 1000; i < rate * 499 / 1000; ++i) ASSERT_EQ(left(i), 0) << i;
}

TEST_F(MusicTest, BellBeepsAndLeavesThePortAsItWas) {
    pc::Out(pc::port::speaker_control, 0x30);
    SpeakerLog log;
    ansi::InterpretAnsi("\a");
    EXPECT_EQ(log.Spans(), (std::vector<Span>{{PitHz(896), 484}}));
    EXPECT_EQ(pc::In(pc::port::speaker_control), 0x30);
}

}  // namespace

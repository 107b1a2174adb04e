/*
 * Plays generated and real modules through the sound library and compares the samples that reach
 * the host, then checks error exits, the configuration record and device detection. The fixture
 * gives each test a fresh machine and library and installs a host that collects audio. A test
 * normally calls Start, then LoadAndPlay, which writes the module to disk before loading it, and
 * Listen, which moves machine time forward and returns what was heard. Failing calls leave by an
 * exception, which RunUntilExit turns into a record of exit code, terminal output and first screen
 * row.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <xmp.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pc/audio.h"
#include "pc/dos_files.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/process.h"
#include "pc/terminal.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "sound/library.h"
#include "support/e2e.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Stores the low byte first, as the module format wants: 0x1320 at 40 becomes 0x20, 0x13. The
// buffer must already reach past at + 1, and bits above the sixteenth are dropped.
void Put16(Bytes& m, std::size_t at, unsigned v) {
    m[at] = std::uint8_t(v);
    m[at + 1] = std::uint8_t(v >> 8);
}

// A one-pattern Scream Tracker 3 module: one looped 64-byte sample, a note on every row of
// channel 0. `first_note` and `step` shape the melody, `wave` the sample, so that two tunes
// differ from their first row on.
Bytes TinyModule(int first_note, int step, const std::function<std::uint8_t(int)>& wave) {
    // The header stores positions divided by 16, so each must be a multiple of 16: 7, 13 and 30
    // here. The pattern takes 2 + 64 * 4 = 258 bytes and ends at 466, before the sample at 480.
    // More bytes per row would need the sample moved.
    constexpr std::size_t instrument_at = 112, pattern_at = 208, sample_at = 480;
    constexpr std::size_t sample_length = 64;
    // Sized once and filled with zeros: fields not written below count as zero, and the instrument
    // pointer taken later stays valid because the buffer never grows.
    Bytes m(sample_at + sample_length, 0);
    std::memcpy(m.data(), "test tune", 9);
    m[28] = 0x1A;
    m[29] = 16;
    Put16(m, 32, 2);  // orders: pattern 0, end
    Put16(m, 34, 1);
    Put16(m, 36, 1);
    Put16(m, 40, 0x1320);
    Put16(m, 42, 2);  // unsigned samples
    std::memcpy(&m[44], "SCRM", 4);
    m[48] = 64;
    m[49] = 3;  // speed
    m[50] = 125;
    m[51] = 0xB0;
    // 255 marks a channel as unused. Channel 0 is switched on afterwards, since this fill would
    // wipe it out.
    std::memset(&m[64], 255, 32);
    m[64] = 0;  // channel 0 on the left
    m[96] = 0;
    m[97] = 255;
    Put16(m, 98, instrument_at / 16);
    Put16(m, 100, pattern_at / 16);
    std::uint8_t* ins = &m[instrument_at];
    ins[0] = 1;
    ins[13] = 0;
    ins[14] = std::uint8_t(sample_at / 16);
    // The sample position in units of 16 is 30, which fits in this one byte; the rest of the field
    // stays zero.
    ins[16] = sample_length;  // length, loop start 0, loop end
    // The loop ends where the sample ends, so the whole wave repeats and a note sounds until the
    // next one replaces it.
    ins[24] = sample_length;
    ins[28] = 64;
    ins[31] = 1;  // looped
    // Low byte first: 0x20AB is 8363.
    ins[32] = 0xAB;
    ins[33] = 0x20;  // 8363 Hz
    std::memcpy(&ins[76], "SCRS", 4);
    std::size_t at = pattern_at + 2;
    for (int row = 0; row < 64; ++row) {
        // The melody wraps within 36 notes, so any non-negative start and step stay in range. With
        // start 0 and step 5, row 7 gives 35 + 36 = 71 and row 8 gives 40 % 36 + 36 = 40.
        int note = (first_note + row * step) % 36 + 36;  // octaves 3 to 5
        m[at++] = 0x20;                                  // channel 0: note and instrument
        // Octave in the high four bits and semitone in the low four: note 40 is octave 3, semitone
        // 4, stored as 0x34.
        m[at++] = std::uint8_t((note / 12) << 4 | note % 12);
        m[at++] = 1;
        m[at++] = 0;  // end of row
    }
    // The length is known only after the rows are written. It includes its own two bytes.
    Put16(m, pattern_at, unsigned(at - pattern_at));
    for (std::size_t i = 0; i < sample_length; ++i) m[sample_at + i] = wave(int(i));
    return m;
}

// The two levels lie equally far above and below 0x80, the middle of an unsigned sample, so the
// wave has no constant offset.
Bytes SquareTune() {
    return TinyModule(0, 5, [](int i) { return std::uint8_t(i < 32 ? 0xD0 : 0x30); });
}
// The last value is 0x20 + 63 * 3 = 221, so the slope never overflows a byte. The first note is
// 66, against 36 in the square tune.
Bytes SawTune() {
    return TinyModule(30, 7, [](int i) { return std::uint8_t(0x20 + i * 3); });
}

// Renders a module straight through libxmp, as the library should before resampling.
std::vector<std::int16_t> XmpRender(const Bytes& module, int rate, std::size_t frames) {
    xmp_context c = xmp_create_context();
    EXPECT_EQ(xmp_load_module_from_memory(c, module.data(), long(module.size())), 0);
    EXPECT_EQ(xmp_start_player(c, rate, 0), 0);
    // Two 16-bit samples per frame, left then right, which is libxmp's default format for a start
    // flag of 0.
    std::vector<std::int16_t> out(2 * frames);
    // The size is in bytes, hence twice the number of samples. The final 0 turns off loop
    // checking, so a short tune repeats until the buffer is full.
    xmp_play_buffer(c, out.data(), int(out.size() * 2), 0);
    // Taken down in the reverse order of setting up: player, module, context.
    xmp_end_player(c);
    xmp_release_module(c);
    xmp_free_context(c);
    return out;
}

class CaptureHost : public pc::Host {
public:
    void Sync(std::int64_t) override {}
    // A frame is a left and right pair, so twice as many samples as frames are appended. Nothing
    // is dropped until a test clears the list.
    void AudioOut(const std::int16_t* stereo, std::size_t frames) override {
        samples.insert(samples.end(), stereo, stereo + 2 * frames);
    }
    // Device detection asks this; playing does not depend on it in these tests, which sound with
    // the flag left false.
    bool AudioOutputAvailable() override { return audio_output; }
    std::vector<std::int16_t> samples;
    bool audio_output = false;
};

// Every sample must be exactly zero. An empty list counts as silent too, so a test that expects
// silence from a running device must also check that something arrived.
bool Silent(const std::vector<std::int16_t>& s) {
    for (auto v : s)
        if (v != 0) return false;
    return true;
}

struct Failure {
    // -1 stands for a body that returned normally. It differs from 0, the code with which the
    // library's failures end the run.
    int code;
    std::string transcript;  // what reached the terminal by the end of the run
    std::string first_row;   // the text screen's first row
};

class SoundLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        pc::ResetMachine();
        sound::ResetLibrary();
        pc::SetHost(&host);
    }
    // The library is reset while the machine is still as the test left it. The host is removed
    // because it is a member of the fixture and is about to be destroyed.
    void TearDown() override {
        sound::ResetLibrary();
        pc::ResetMachine();
        pc::SetHost(nullptr);
    }

    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be loaded straight away. Static, like Start, so that lambdas which capture nothing can call
    // it.
    static void Write(const std::string& name, const Bytes& bytes) {
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Starts the library on `device` at `rate` in `output_mode`, as the start-up does.
    static void Start(int device, int rate = 44100, int output_mode = 10) {
        // Defaults come first and the chosen device, rate and mode replace them. Init must be
        // last: it works from these choices and ends the run if no device has been chosen.
        sound::SetDefaults();
        sound::SetDevice(device);
        sound::Settings s = sound::CurrentSettings();
        s.mixing_rate = rate;
        sound::SetSettings(s);
        sound::SetOutputMode(output_mode);
        sound::Init();
    }

    sound::ModuleHandle LoadAndPlay(const std::string& name, const Bytes& module) {
        Write(name, module);
        sound::ModuleHandle h = sound::LoadModule(name);
        sound::PlayModule(h, 0);
        return h;
    }

    // Lets `ms` of machine time pass and returns the audio it produced.
    std::vector<std::int16_t> Listen(int ms) {
        // Drops what earlier calls collected, so the result covers this stretch of time only. It
        // is returned as a copy and outlives the next call.
        host.samples.clear();
        pc::timer::AdvanceBy(std::int64_t(ms) * 1000);
        return host.samples;
    }

    static Failure RunUntilExit(const std::function<void()>& body) {
        Failure f{-1, {}, {}};
        // Only an exit request is caught. Any other exception goes on to the test framework and
        // fails the test.
        try {
            body();
        } catch (const pc::process::ExitRequest& e) {
            f.code = e.code;
        }
        // Pending output has to be pushed out before the transcript is read, or the last message
        // could be absent.
        pc::terminal::Flush();
        f.transcript = pc::terminal::Transcript();
        const std::uint8_t* text = pc::vga::TextMemory();
        // Even bytes hold the characters and odd ones the attributes, so only every second byte is
        // taken.
        for (int c = 0; c < pc::vga::text_columns; ++c) f.first_row += char(text[c * 2]);
        return f;
    }

    static std::string TestData(const std::string& name) {
        return std::string(ORLEK_TESTDATA) + "/s3m/" + name;
    }

    CaptureHost host;
    testing_support::TempDir dir;
};

TEST_F(SoundLibrary, EveryCardDevicePlaysAudibleMusic) {
    for (int device : {0, 1, 2, 3}) {
        sound::ResetLibrary();
        Start(device);
        LoadAndPlay("fuckd.s3m", SquareTune());
        EXPECT_TRUE(sound::Playing());
        EXPECT_FALSE(Silent(Listen(200))) << "device " << device;
        sound::Close();
    }
}

TEST_F(SoundLibrary, RealModulesLoadAndSound) {
    // The real modules may be absent, and the test is then skipped instead of failing.
    if (!fs::exists(TestData("stereo.s3m"))) GTEST_SKIP() << "no test data";
    Start(sound::device::sound_blaster);
    // MUSIC0 opens with half a minute of silence, so it only has to load and play.
    for (const char* name : {"stereo.s3m", "format_s3m_schism.s3m", "MUSIC0.S3M"}) {
        // Each module is written over the previous file of the same name, which works because the
        // last one has been stopped and freed by then.
        sound::ModuleHandle h = LoadAndPlay("tune.s3m", e2e::ReadBytes(TestData(name)));
        EXPECT_TRUE(sound::Playing()) << name;
        std::vector<std::int16_t> heard = Listen(1000);
        if (std::string(name) != "MUSIC0.S3M") {
            EXPECT_FALSE(Silent(heard)) << name;
        }
        sound::StopModule(h);
        sound::FreeModule(h);
    }
}

TEST_F(SoundLibrary, SilentDeviceLoadsButPlaysNothing) {
    Start(sound::device::silent);
    LoadAndPlay("fuckd.s3m", SquareTune());
    // Playing reports false although PlayModule was accepted, so it cannot tell whether a load
    // succeeded on the silent device.
    EXPECT_FALSE(sound::Playing());
    std::vector<std::int16_t> heard = Listen(200);
    // The machine still delivers audio here, only all zeros. Without this check an empty result
    // would pass as silence.
    EXPECT_FALSE(heard.empty());
    EXPECT_TRUE(Silent(heard));
}

TEST_F(SoundLibrary, ModuleFileMayBeDeletedAsSoonAsItIsLoaded) {
    Start(sound::device::sound_blaster);
    Write("FUCKD.S3M", SquareTune());
    sound::ModuleHandle h = sound::LoadModule("fuckd.s3m");  // any case, as on DOS
    // Zero means the file was deleted. The module must sound afterwards, so the library may not go
    // back to the file once LoadModule has returned.
    ASSERT_EQ(pc::dos::Delete("fuckd.s3m"), 0);
    sound::PlayModule(h);
    EXPECT_FALSE(Silent(Listen(200)));
}

// Rendered at 44100 Hz the card gives libxmp's frames unchanged; at 22050 Hz every other
// output frame is a source frame and the ones between lie half-way.
TEST_F(SoundLibrary, MixingRateIsWhatLibxmpRendersAtThenStretchedLinearly) {
    constexpr std::size_t source_frames = 4000;
    for (int rate : {44100, 22050}) {
        sound::ResetLibrary();
        Start(sound::device::sound_blaster, rate);
        LoadAndPlay("fuckd.s3m", SquareTune());
        std::vector<std::int16_t> heard = Listen(200);
        std::vector<std::int16_t> source = XmpRender(SquareTune(), rate, source_frames);
        std::size_t step = rate == 44100 ? 1 : 2;
        // The last source frame serves only as the right-hand neighbour in the interpolation. That
        // leaves 3999 output frames to compare at 44100 Hz and 7998 at 22050 Hz, both within the
        // 8820 that 200 ms produce.
        std::size_t compared = (source_frames - 1) * step;
        ASSERT_GE(heard.size(), 2 * compared);
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < compared; ++i) {
            for (std::size_t ch = 0; ch < 2; ++ch) {
                int a = source[2 * (i / step) + ch], b = source[2 * (i / step + 1) + ch];
                // Integer division rounds towards zero, and the library must round alike: from 10
                // to 5 the half-way value is 10 + (-5) / 2 = 8. Even frames take the source sample
                // as it is.
                int expected = i % step ? a + (b - a) / 2 : a;
                // Counted and checked once, so that a wrong rate gives one failure and not
                // thousands.
                if (heard[2 * i + ch] != expected) ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0u) << rate << " Hz";
        // Two silent renderings would match as well, so the source must contain sound for the
        // comparison to mean anything.
        EXPECT_FALSE(Silent(source));
    }
}

TEST_F(SoundLibrary, OutputModeShapesTheSamples) {
    struct Case {
        int mode;
        bool eight_bit, mono;
    };
    for (Case c : {Case{6, true, false}, Case{10, false, false}, Case{9, false, true},
                   Case{5, true, true}, Case{0, false, false}}) {
        sound::ResetLibrary();
        Start(sound::device::sound_blaster, 22050, c.mode);
        LoadAndPlay("fuckd.s3m", SquareTune());
        std::vector<std::int16_t> heard = Listen(300);
        // Silence has zero low bytes and equal channels and would pass for both eight-bit and
        // mono, so it has to be ruled out first.
        ASSERT_FALSE(Silent(heard)) << "mode " << c.mode;
        // Both start true and one contrary sample clears them. Eight-bit output shows as a low
        // byte of zero throughout, mono as equal left and right samples. The tune's only channel
        // sits on the left, so stereo modes do give unequal sides.
        bool all_high_bytes = true, all_mono = true;
        for (std::size_t i = 0; i < heard.size(); i += 2) {
            if ((heard[i] & 0xFF) || (heard[i + 1] & 0xFF)) all_high_bytes = false;
            if (heard[i] != heard[i + 1]) all_mono = false;
        }
        EXPECT_EQ(all_high_bytes, c.eight_bit) << "mode " << c.mode;
        EXPECT_EQ(all_mono, c.mono) << "mode " << c.mode;
    }
}

// The options dialog's switch: stop, free, load the other tune, play. The new tune starts
// from its beginning, exactly as a fresh start of it does.
TEST_F(SoundLibrary, SwitchedTuneStartsFromItsBeginning) {
    // The generated tune is always tested; the real one joins it when the test data is there.
    std::vector<std::pair<std::string, Bytes>> tunes = {{"saw", SawTune()}};
    if (fs::exists(TestData("stereo.s3m")))
        tunes.emplace_back("stereo", e2e::ReadBytes(TestData("stereo.s3m")));
    for (const auto& [label, tune] : tunes) {
        sound::ResetLibrary();
        Start(sound::device::sound_blaster, 22050, 6);
        LoadAndPlay("galaxy.s3m", tune);
        // The reference: the same tune on a freshly reset library with the same settings.
        std::vector<std::int16_t> fresh = Listen(500);

        sound::ResetLibrary();
        Start(sound::device::sound_blaster, 22050, 6);
        sound::ModuleHandle first = LoadAndPlay("fuckd.s3m", SquareTune());
        // Lets the first tune run for a while, so any position or sample left over from it would
        // alter what follows.
        Listen(1234);
        // Twice: the second switch back must also start afresh, not resume.
        for (int round = 0; round < 2; ++round) {
            sound::StopModule(first);
            // Freed only after it has been stopped, and the handle is then replaced by the new
            // module's, because a freed handle ends the run when used.
            sound::FreeModule(first);
            first = LoadAndPlay("galaxy.s3m", tune);
            std::vector<std::int16_t> switched = Listen(500);
            ASSERT_EQ(switched.size(), fresh.size());
            // Compared inside EXPECT_TRUE so that a mismatch does not print both lists of samples.
            EXPECT_TRUE(switched == fresh) << label << " round " << round;
        }
        // Playing the same handle again after a stop also starts over.
        sound::StopModule(first);
        // Stopping keeps the module loaded, so its handle may be played again without another
        // load.
        sound::PlayModule(first);
        EXPECT_TRUE(Listen(500) == fresh) << label << " replayed";
    }
}

TEST_F(SoundLibrary, StoppedMusicFallsSilentAndExitHookStopsIt) {
    Start(sound::device::sound_blaster);
    sound::ModuleHandle h = LoadAndPlay("fuckd.s3m", SquareTune());
    Listen(100);
    sound::StopModule(h);
    EXPECT_TRUE(Silent(Listen(100)));
    sound::StopModule(h);  // stopping a stopped module is harmless
    sound::PlayModule(h);
    EXPECT_FALSE(Silent(Listen(100)));
    // Runs what a program end would run, without ending the test. The music was playing until
    // here, so the silence that follows is the hook's doing.
    pc::process::RunExitHooks();
    EXPECT_FALSE(sound::Playing());
    EXPECT_TRUE(Silent(Listen(100)));
}

TEST_F(SoundLibrary, CloseWithoutInitIsHarmless) {
    Failure f = RunUntilExit([] {
        sound::Close();
        sound::SetDefaults();
        sound::Close();
    });
    // No exit was requested, and nothing was printed either: closing a library that was not
    // started passes without a word, before and after the defaults are set.
    EXPECT_EQ(f.code, -1);
    EXPECT_EQ(f.transcript, "");
}

TEST_F(SoundLibrary, FailingOperationsEndTheRunWithTheReason) {
    struct Case {
        const char* what;
        std::function<void()> body;
        const char* message;
    };
    // Builds a body that holds its own copy of the bytes, since it runs only later, in the loop
    // below, when the parameter is gone.
    auto load_bytes = [](Bytes b) {
        return [b] {
            Start(sound::device::sound_blaster);
            Write("fuckd.s3m", b);
            sound::LoadModule("fuckd.s3m");
        };
    };
    Bytes truncated = SquareTune();
    // 100 bytes still contain the "SCRM" mark at 44, so the module is recognised, but the
    // instrument at 112 and all behind it are missing and the load fails later than in the case
    // before.
    truncated.resize(100);
    std::vector<Case> cases = {
        {"not a module", load_bytes(Bytes(2000, 0x5A)),
         "MIDAS Error: module format not recognized"},
        {"cut short", load_bytes(truncated), "MIDAS Error: error loading module"},
        {"missing file",
         [] {
             Start(sound::device::sound_blaster);
             sound::LoadModule("galaxy.s3m");
         },
         "MIDAS Error: file not found"},
        {"load before init",
         [] {
             Write("fuckd.s3m", SquareTune());
             sound::LoadModule("fuckd.s3m");
         },
         "MIDAS Error: library not initialised"},
        {"play a freed module",
         [] {
             Start(sound::device::sound_blaster);
             Write("fuckd.s3m", SquareTune());
             sound::ModuleHandle h = sound::LoadModule("fuckd.s3m");
             sound::FreeModule(h);
             sound::PlayModule(h);
         },
         "MIDAS Error: invalid module handle"},
        {"free twice",
         [] {
             Start(sound::device::sound_blaster);
             Write("fuckd.s3m", SquareTune());
             sound::ModuleHandle h = sound::LoadModule("fuckd.s3m");
             sound::PlayModule(h);
             sound::StopModule(h);
             sound::FreeModule(h);
             sound::FreeModule(h);
         },
         "MIDAS Error: invalid module handle"},
        {"init without a device", [] { sound::Init(); }, "MIDAS Error: no sound device chosen"},
        {"close fails",
         [] {
             Start(sound::device::sound_blaster);
             // Arms a failure for the next close, with the text that is expected after the colon.
             sound::testing::FailNextClose("timer still hooked");
             sound::Close();
         },
         "FATAL MIDAS uninitialization failure: timer still hooked"},
        {"close fails while reporting",
         [] {
             Start(sound::device::sound_blaster);
             sound::testing::FailNextClose("timer still hooked");
             // No module was loaded, so the handle is invalid. Reporting that closes the library,
             // where the armed failure strikes, and its message is the one expected in the first
             // row.
             sound::PlayModule(9);
         },
         "FATAL MIDAS uninitialization failure: timer still hooked"},
    };
    for (const Case& c : cases) {
        // Each body starts with an empty screen and transcript and an uninitialised library, so a
        // message cannot come from the case before.
        pc::ResetMachine();
        sound::ResetLibrary();
        Failure f = RunUntilExit(c.body);
        EXPECT_EQ(f.code, 0) << c.what;
        // Searching backwards from position 0 can match only at the start, so the message must
        // open the row; the rest of the row is ignored.
        EXPECT_EQ(f.first_row.rfind(c.message, 0), 0u) << c.what << ": " << f.first_row;
        // The message must also reach the terminal, where it stays readable after the program has
        // gone.
        EXPECT_NE(f.transcript.find(c.message), std::string::npos) << c.what;
        EXPECT_FALSE(sound::Playing()) << c.what;
    }
}

TEST_F(SoundLibrary, ConfigurationRecordIsReadInOrder) {
    // Seven 16-bit values, low byte first: 0x20, 0x02 is port 0x220 and 0x44, 0xAC is 44100. The
    // file is written in upper case and opened in lower case, so the lookup must ignore case.
    Write("ORLEK#2.CFG",
          {0x03, 0x00, 0x04, 0x00, 0x20, 0x02, 0x05, 0x00, 0x01, 0x00, 0x44, 0xAC, 0x06, 0x00});
    sound::SetDefaults();
    sound::LoadConfig("orlek#2.cfg");
    const sound::Settings& s = sound::CurrentSettings();
    EXPECT_EQ(s.device, 3);
    EXPECT_EQ(s.card_type, 4);
    EXPECT_EQ(s.port, 0x220);
    EXPECT_EQ(s.irq, 5);
    EXPECT_EQ(s.dma, 1);
    EXPECT_EQ(s.mixing_rate, 44100);
    EXPECT_EQ(s.output_mode, 6);
    EXPECT_EQ(pc::terminal::Transcript(), "");
}

TEST_F(SoundLibrary, RefusedConfigurationFallsBackToDetection) {
    struct Case {
        Bytes file;
        bool audio_output;
        int device;
        const char* message;
    };
    // The right length and plausible values throughout except for the device number, so only the
    // range check can refuse it.
    Bytes device7 = {7, 0, 1, 0, 0x20, 0x02, 5, 0, 1, 0, 0x44, 0xAC, 6, 0};
    std::vector<Case> cases = {
        {Bytes(10, 0), true, 3,
         "orlek#2.cfg: 10 bytes, a sound configuration has 14; detecting the sound card instead"},
        {Bytes(15, 0), false, 4,
         "orlek#2.cfg: 15 bytes, a sound configuration has 14; detecting the sound card instead"},
        {device7, false, 4,
         "orlek#2.cfg: device number 7 is not a sound device (0 to 4); detecting the sound card "
         "instead"},
    };
    for (const Case& c : cases) {
        pc::ResetMachine();
        sound::ResetLibrary();
        // Decides the outcome of the detection that follows a refusal: device 3 with an output,
        // device 4 without.
        host.audio_output = c.audio_output;
        Write("orlek#2.cfg", c.file);
        sound::SetDefaults();
        sound::LoadConfig("orlek#2.cfg");
        EXPECT_EQ(sound::Device(), c.device) << c.message;
        EXPECT_EQ(sound::CurrentSettings().output_mode, 6) << c.message;
        // The refused record with device 7 names port 0x220, so 0 here shows that none of its
        // values were taken over in part.
        EXPECT_EQ(sound::CurrentSettings().port, 0) << c.message;
        EXPECT_NE(pc::terminal::Transcript().find(c.message), std::string::npos)
            << pc::terminal::Transcript();
    }
}

TEST_F(SoundLibrary, DetectionAsksTheHostForAnAudioOutput) {
    sound::SetDefaults();
    // Removes the host that SetUp installed, and detection has to cope with there being none to
    // ask.
    pc::SetHost(nullptr);
    sound::DetectDevice();
    EXPECT_EQ(sound::Device(), sound::device::silent);  // no host: nothing can sound
    pc::SetHost(&host);
    host.audio_output = true;
    sound::DetectDevice();
    EXPECT_EQ(sound::Device(), sound::device::sound_blaster);
    // The same host now reports no output. Detection must ask again and replace the device it
    // chose a moment ago.
    host.audio_output = false;
    sound::DetectDevice();
    EXPECT_EQ(sound::Device(), sound::device::silent);
}

}  // namespace

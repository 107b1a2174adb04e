// The ORLEK_* controls: accepted and refused values, and the audio recording.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/hosts.h"
#include "frontend/run.h"
#include "frontend/wav.h"
#include "pc/ports.h"
#include "pc/speaker.h"
#include "pc/timer.h"
#include "support/e2e.h"
#include "support/machine.h"

namespace {

using testing_support::ScopedEnv;

class SettingsTest : public ::testing::Test {
protected:
    // Clears the controls inherited from the shell that runs the tests, so that each test sees
    // only the variables it sets itself.
    void SetUp() override {
        testing_support::ResetAll();
        for (const char* v :
             {"ORLEK_FRONTEND", "ORLEK_SCRIPT", "ORLEK_SHOTS", "ORLEK_AUDIO", "ORLEK_CLOCK"})
            unsetenv(v);
    }
    // googletest builds a new fixture object for every test, so this is constructed before SetUp
    // runs and destroyed once the test is over.
    testing_support::TempDir dir;
};

struct EnvCase {
    const char* variable;
    const char* value;
    bool accepted;
};

TEST_F(SettingsTest, ValuesAreCheckedWithAOneLineReason) {
    // The temporary stream is destroyed at the semicolon, which flushes and closes the file before
    // anything reads it.
    std::ofstream("good.txt") << "wait 10\nkey Esc\n";
    std::ofstream("bad.txt") << "wait 10\npress Esc\n";
    // A clock needs two digits in each field and nothing after them, with hours up to 23. An audio
    // name needs something before its `.wav`. A script is opened and parsed while the settings are
    // read, so a missing file or the unknown command `press` is refused here already.
    const EnvCase cases[] = {
        {"ORLEK_FRONTEND", "headless", true},  {"ORLEK_FRONTEND", "window", true},
        {"ORLEK_FRONTEND", "terminal", true},  {"ORLEK_FRONTEND", "tty", false},
        {"ORLEK_FRONTEND", "Headless", false}, {"ORLEK_FRONTEND", "sdl", false},
        {"ORLEK_CLOCK", "00:00:00", true},     {"ORLEK_CLOCK", "23:59:59", true},
        {"ORLEK_CLOCK", "24:00:00", false},    {"ORLEK_CLOCK", "12:60:00", false},
        {"ORLEK_CLOCK", "12:00", false},       {"ORLEK_CLOCK", "1:00:00", false},
        {"ORLEK_CLOCK", "12:00:00x", false},   {"ORLEK_CLOCK", "noon", false},
        {"ORLEK_AUDIO", "out.wav", true},      {"ORLEK_AUDIO", "out.mp3", false},
        {"ORLEK_AUDIO", ".wav", false},        {"ORLEK_SCRIPT", "good.txt", true},
        {"ORLEK_SCRIPT", "bad.txt", false},    {"ORLEK_SCRIPT", "missing.txt", false},
        {"ORLEK_SHOTS", "anywhere", true},
    };
    for (const EnvCase& c : cases) {
        ScopedEnv env(c.variable, c.value);
        std::string error;
        auto settings = frontend::ReadSettings(error);
        EXPECT_EQ(settings.has_value(), c.accepted) << c.variable << "=" << c.value;
        if (!c.accepted) {
            // The reason must name the variable at fault and hold no newline, so that it can be
            // printed as a single line.
            EXPECT_NE(error.find(c.variable), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
}

TEST_F(SettingsTest, ClockAndScriptAreRead) {
    ScopedEnv clock("ORLEK_CLOCK", "07:08:09");
    std::ofstream("s.txt") << "wait 10\nkey Esc\n";
    ScopedEnv script("ORLEK_SCRIPT", "s.txt");
    std::string error;
    auto settings = frontend::ReadSettings(error);
    ASSERT_TRUE(settings.has_value()) << error;
    // Seconds since midnight: 25,200 + 480 + 9 = 25,689.
    EXPECT_EQ(settings->clock_seconds, 7 * 3600 + 8 * 60 + 9);
    ASSERT_TRUE(settings->script.has_value());
    // The wait of 10 ms plus the 200 ms for which a `key` is held, in microseconds.
    EXPECT_EQ(settings->script->end_us, 210'000);
    EXPECT_FALSE(settings->headless);  // the window is the default
}

// Copies the bytes instead of casting the pointer, since a header field need not be aligned for a
// 32-bit read. The result is right on a little-endian host, and the caller must make sure that
// four bytes exist at `at`.
std::uint32_t Le32(const std::string& s, int at) {
    std::uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

TEST_F(SettingsTest, AudioIsRecordedInMachineTime) {
    ScopedEnv frontend("ORLEK_FRONTEND", "headless");
    ScopedEnv audio("ORLEK_AUDIO", (dir.path() / "out.wav").string());
    // A writable array, because argv holds `char*` and a string literal is const.
    char name[] = "orlek2";
    char* argv[] = {name};
    int code = frontend::Run(1, argv, [] {
        pc::Out(pc::port::timer_mode, pc::speaker::timer2_square_wave);
        // The timer takes its divisor low byte first: 0x00 and then 0x10 make 0x1000, or 4096.
        pc::Out(pc::port::timer2, 0x00);
        pc::Out(pc::port::timer2, 0x10);  // 4096: 291 Hz
        // Both bits are needed for a tone: one lets timer 2 run, the other lets its output through
        // to the speaker.
        pc::Out(pc::port::speaker_control, pc::speaker::gate_timer2 | pc::speaker::speaker_data);
        pc::timer::DelayMs(500);
        pc::Out(pc::port::speaker_control, 0);
        pc::timer::DelayMs(500);
    });
    EXPECT_EQ(code, 0);
    std::string wav = e2e::ReadAll(dir.path() / "out.wav");
    // The header fields below are read at fixed offsets, so the 44 bytes must be there first.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le32(wav, 24), 44100u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(Le32(wav, 40), 44100u * 4);  // one second of 16-bit stereo
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 bytes of header plus the 176,400
    // of data.
    EXPECT_EQ(Le32(wav, 4), 36 + 44100u * 4);
    ASSERT_EQ(wav.size(), 44u + 44100 * 4);
    // Reads the left channel. A stereo frame is 4 bytes, so frame 100 starts at byte 44 + 400 =
    // 444. The tone lasts 500 ms, or 22,050 frames, which puts frame 100 inside it and frame 30000
    // well after it.
    auto sample = [&](int frame) {
        std::int16_t v;
        std::memcpy(&v, wav.data() + 44 + frame * 4, 2);
        return v;
    };
    EXPECT_NE(sample(100), 0);    // the tone
    EXPECT_EQ(sample(30000), 0);  // silence after it
}

// The first 200 frames take 800 of the 1000 bytes, the second call gets 50 frames into the
// remaining 200, and the third adds nothing. Reaching the limit is not a failure: Close still
// succeeds and the header sizes match what was kept.
TEST_F(SettingsTest, RecordingStopsInWholeFramesAtTheFormatsLimit) {
    constexpr std::uint64_t limit = 1000;  // 250 frames, standing in for 4 GB
    std::vector<std::int16_t> samples(2 * 200, 7);
    testing::internal::CaptureStderr();
    {
        frontend::WavRecorder recorder(limit);
        ASSERT_TRUE(recorder.Open("small.wav"));
        recorder.Append(samples.data(), 200);
        recorder.Append(samples.data(), 200);  // only 50 of these fit
        recorder.Append(samples.data(), 200);
        EXPECT_TRUE(recorder.Close());
    }
    std::string err = testing::internal::GetCapturedStderr();
    // The whole captured text is compared, so the notice must appear once even though two calls go
    // past the limit.
    EXPECT_EQ(err, "orlek2: small.wav: a WAV file holds at most 4 GB; the recording stops here\n");
    std::string wav = e2e::ReadAll("small.wav");
    ASSERT_EQ(wav.size(), 44 + limit);
    EXPECT_EQ(Le32(wav, 40), limit);
    EXPECT_EQ(Le32(wav, 4), 36 + limit);
    // The real limit keeps the RIFF size in 32 bits.
    EXPECT_LE(frontend::wav_max_data_bytes + 36, 0xFFFFFFFFu);
}

// On Linux, /dev/full can be opened but every write to it fails with ENOSPC. That makes the
// failure show up in the writing or the closing, not in Open.
TEST_F(SettingsTest, RecordingOnAFullDiskIsReported) {
    std::vector<std::int16_t> samples(2 * 44100, 7);
    testing::internal::CaptureStderr();
    // Starts as true so that only the result of Close can make the check below pass.
    bool closed = true;
    {
        frontend::WavRecorder recorder;
        ASSERT_TRUE(recorder.Open("/dev/full"));
        for (int second = 0; second < 2; ++second) recorder.Append(samples.data(), 44100);
        closed = recorder.Close();
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(closed);
    EXPECT_NE(err.find("orlek2: cannot write /dev/full: No space left on device"),
              std::string::npos)
        << err;
    // The first newline must also be the last character, so two failing appends may not give two
    // messages.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}

}  // namespace

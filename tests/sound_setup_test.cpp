// The sound set-up: what the answers write to ORLEK#2.CFG, Esc on each screen, and the pace of
// its slides, run in machine time with the keys typed ahead.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"
#include "sound/setup.h"
#include "support/machine.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Scan codes of the keys the set-up answers: the digits 1 to 7, Esc, another letter, Up.
std::uint8_t ScanOf(char key) {
    switch (key) {
        case 'E':
            return pc::keyboard::scan::esc;
        case 'x':
            return 45;
        case 'U':
            return pc::keyboard::scan::up;
        default:
            return std::uint8_t(key - '1' + 2);
    }
}

std::optional<Bytes> ReadConfig() {
    std::ifstream in(std::string(sound::config_file_name), std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

class SoundSetup : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetAll();
        sound::ResetSoundSetup();
        pc::SetHost(&host);
    }
    // Types `keys` ahead (the BIOS buffer holds them) and runs the set-up.
    void Run(std::string_view keys) {
        std::int64_t t = 1000;
        for (char k : keys) {
            host.PressAt(t, ScanOf(k));
            host.ReleaseAt(t + 500, ScanOf(k));
            t += 1000;
        }
        sound::RunSoundSetup();
    }
    testing_support::FakeHost host;
    testing_support::TempDir dir;
};

struct AnswerCase {
    const char* name;
    const char* keys;
    Bytes file;
};

class SoundSetupAnswers : public SoundSetup, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SoundSetupAnswers, WriteTheFourteenBytes) {
    Run(GetParam().keys);
    EXPECT_EQ(ReadConfig(), GetParam().file);
    EXPECT_EQ(pc::vga::Display().mode, pc::vga::Mode::graphics320x200);
    // The completion's green ramp.
    EXPECT_EQ(pc::dac::Registers()[100], (pc::dac::Rgb{0, 50, 0}));
    EXPECT_FALSE(pc::keyboard::KeyAvailable());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SoundSetupAnswers,
    ::testing::Values(
        AnswerCase{
            "sound_blaster_pro_220_irq5_dma1_44100",
            "12224",
            {0x03, 0x00, 0x04, 0x00, 0x20, 0x02, 0x05, 0x00, 0x01, 0x00, 0x44, 0xAC, 0x06, 0x00}},
        AnswerCase{"no_sound_at_once", "7", {4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0}},
        AnswerCase{
            "gravis_ends_after_the_port", "42", {0, 0, 1, 0, 0x20, 0x02, 0, 0, 0, 0, 0, 0, 6, 0}},
        AnswerCase{"irq_key_5_is_irq_10_rate_8000",
                   "21511",
                   {3, 0, 5, 0, 0x10, 0x02, 10, 0, 0, 0, 0x40, 0x1F, 6, 0}},
        AnswerCase{"pro_audio_spectrum_ports",
                   "53434",
                   {1, 0, 1, 0, 0x8C, 0x03, 9, 0, 3, 0, 0x44, 0xAC, 6, 0}},
        AnswerCase{"windows_sound_system_ports",
                   "64x12",
                   {2, 0, 1, 0, 0x40, 0x0F, 0, 0, 0, 0, 0x11, 0x2B, 6, 0}},
        // An invalid card key leaves device 0 with card type 0: the port screen, then done.
        AnswerCase{"invalid_card_key", "x3", {0, 0, 0, 0, 0x30, 0x02, 0, 0, 0, 0, 0, 0, 6, 0}},
        // Up gives 0 on the card screen and its scan code 72 ("H") on the port screen.
        AnswerCase{"extended_key_answers_twice", "U", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0}}),
    [](const auto& test) { return std::string(test.param.name); });

struct EscCase {
    const char* name;
    const char* keys;
};

class SoundSetupEsc : public SoundSetup, public ::testing::WithParamInterface<EscCase> {};

TEST_P(SoundSetupEsc, LeavesAnExistingFileAsItWas) {
    const Bytes before = {'o', 'l', 'd', 0, 0xFF};
    std::ofstream(std::string(sound::config_file_name), std::ios::binary)
        .write(reinterpret_cast<const char*>(before.data()), std::streamsize(before.size()));
    Run(GetParam().keys);
    EXPECT_EQ(ReadConfig(), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
    // ".Aborted." in the red ramp; the screen cleared at the end.
    EXPECT_EQ(pc::dac::Registers()[100], (pc::dac::Rgb{50, 0, 0}));
    for (const auto& plane : pc::vga::Display().planes)
        EXPECT_EQ(std::count(plane.begin(), plane.begin() + 16000, 0), 16000);
}

INSTANTIATE_TEST_SUITE_P(Screens, SoundSetupEsc,
                         ::testing::Values(EscCase{"card", "E"}, EscCase{"port", "1E"},
                                           EscCase{"irq", "12E"}, EscCase{"dma", "122E"},
                                           EscCase{"rate", "1222E"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SoundSetup, WithoutAFileEscWritesNone) {
    Run("2E");
    EXPECT_EQ(ReadConfig(), std::nullopt);
}

TEST_F(SoundSetup, FullDiskEndsWithError101AndLeavesNoPartOfTheFile) {
    // A file size limit below the record's 14 bytes stands in for a full disk. The record the
    // card worked with before stays as it was.
    const std::string before = "\x03\x00\x20\x02\x07\x00\x01\x00\x44\xac\x06\x00\x00\x00";
    std::ofstream(std::string(sound::config_file_name), std::ios::binary) << before;
    struct rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit limit = old_limit;
    limit.rlim_cur = 10;
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = testing_support::ExitCodeOf([&] { Run("7"); });
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(code, 101);
    std::ifstream in(std::string(sound::config_file_name), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

}  // namespace

// The sound set-up of -S, end to end: the file the answers write, the start-up that reads it,
// and Esc that leaves an existing file alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/e2e.h"

namespace {

using e2e::Wait;

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += char(b);
    return s;
}

// The set-up with its answers typed ahead (each key is held 200 ms); each prompt blinks once
// (2 frames, 600 ms) before it takes its key. Then the intro, the menu and the quit.
std::string Script(const std::string& keys, int setup_frames, int setup_extra_ms) {
    double setup_ms = setup_frames * e2e::frame_ms + setup_extra_ms;
    double typed_ms = 200.0 * double(std::count(keys.begin(), keys.end(), ' ') + 1);
    return "key " + keys + "\n" + Wait(setup_ms + e2e::intro_growth_ms - typed_ms) +
           e2e::IntroToMenu() + Wait(500) + std::string(e2e::quit_script);
}

TEST(E2eSoundSetup, AnswersAreWrittenAndTheTitleMusicPlaysOnThem) {
    e2e::Sandbox box;
    // Card (341 frames), port (235), IRQ (269), DMA (235), rate (235), four melts between (15
    // each), five blinks, the completion (30 frames and 1 s).
    e2e::Outcome run =
        box.Run({.args = {"-S"},
                 .script = Script("1 2 2 2 4", 341 + 235 + 269 + 235 * 2 + 4 * 15 + 10 + 30, 4000),
                 .audio = true});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.leftovers, std::vector<std::string>{"ORLEK#2.CFG"});
    EXPECT_EQ(e2e::ReadAll(run.dir / "ORLEK#2.CFG"),
              Bytes({0x03, 0x00, 0x04, 0x00, 0x20, 0x02, 0x05, 0x00, 0x01, 0x00, 0x44, 0xAC, 0x06,
                     0x00}));
    EXPECT_EQ(e2e::StripAnsi(e2e::Lines(run.out).at(0)).substr(1, 17), "Orlek of the VyrN");
    std::optional<std::vector<std::int16_t>> samples = e2e::WavSamples(run.audio);
    ASSERT_TRUE(samples) << "no recording";
    EXPECT_FALSE(
        std::all_of(samples->begin(), samples->end(), [](std::int16_t s) { return s == 0; }));
}

TEST(E2eSoundSetup, NoSoundIsWrittenAndTheStartUpStaysSilent) {
    e2e::Sandbox box;
    e2e::Outcome run =
        box.Run({.args = {"-s"}, .script = Script("7", 341 + 2 + 30, 1600), .audio = true});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(e2e::ReadAll(run.dir / "ORLEK#2.CFG"),
              Bytes({4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0}));
    std::optional<std::vector<std::int16_t>> samples = e2e::WavSamples(run.audio);
    ASSERT_TRUE(samples) << "no recording";
    EXPECT_GT(samples->size(), 44100u * 10);
    EXPECT_TRUE(
        std::all_of(samples->begin(), samples->end(), [](std::int16_t s) { return s == 0; }));
}

TEST(E2eSoundSetup, EscOnTheDmaScreenLeavesTheFileUntouched) {
    e2e::Sandbox box;
    const std::string before = Bytes({3, 0, 5, 0, 0x40, 0x02, 7, 0, 3, 0, 0x22, 0x56, 6, 0});
    // Card, port, IRQ and DMA screens, three melts, four blinks, the abort (33 frames, 600 ms).
    e2e::Outcome run =
        box.Run({.args = {"-S"},
                 .script = Script("1 2 2 Esc", 341 + 235 + 269 + 235 + 3 * 15 + 8 + 33, 3000),
                 .files = {{"ORLEK#2.CFG", before}}});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.leftovers.empty()) << "left behind: " << run.leftovers.front();
    EXPECT_EQ(e2e::ReadAll(run.dir / "ORLEK#2.CFG"), before);
    EXPECT_EQ(e2e::StripAnsi(e2e::Lines(run.out).at(0)).substr(1, 17), "Orlek of the VyrN");
}

}  // namespace

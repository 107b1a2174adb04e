// The title music, end to end, through the recording of ORLEK_AUDIO: the headless machine has
// an audio output when recording, so the library finds a card and the title tune plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "support/e2e.h"

namespace {

using e2e::Wait;

constexpr int audio_rate = 44100, audio_channels = 2;

// ORLEK#2.CFG: device, card type, port, IRQ, DMA, mixing rate, output mode; 16-bit words.
std::string Config(int device) {
    std::string bytes;
    for (int word : {device, 0, 0x220, 7, 1, 44100, 6}) {
        bytes += char(word & 0xFF);
        bytes += char(word >> 8 & 0xFF);
    }
    return bytes;
}

bool AllZero(const std::vector<std::int16_t>& samples, std::size_t from) {
    return std::all_of(samples.begin() + std::ptrdiff_t(std::min(from, samples.size())),
                       samples.end(), [](std::int16_t s) { return s == 0; });
}

TEST(E2eSound, TitleMusicPlaysUnderTheMenuAndLeavesNoTemporaryFile) {
    e2e::Sandbox box;
    e2e::Outcome run =
        box.Run({.script = e2e::ToMenu() + std::string(e2e::quit_script), .audio = true});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.leftovers.empty()) << "left behind: " << run.leftovers.front();
    std::optional<std::vector<std::int16_t>> samples = e2e::WavSamples(run.audio);
    ASSERT_TRUE(samples) << "no recording";
    // The recording covers the run: at least the reveal.
    const std::size_t menu_sample =
        std::size_t(e2e::menu_ready_ms) * audio_rate / 1000 * audio_channels;
    ASSERT_GT(samples->size(), menu_sample);
    EXPECT_FALSE(AllZero(*samples, menu_sample)) << "silence while the menu is up";
}

TEST(E2eSound, SilentDeviceFromTheConfigurationRecordsSilence) {
    e2e::Sandbox box;
    e2e::Outcome run = box.Run({.script = e2e::ToMenu() + std::string(e2e::quit_script),
                                .audio = true,
                                .files = {{"ORLEK#2.CFG", Config(4)}}});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.leftovers.empty()) << "left behind: " << run.leftovers.front();
    std::optional<std::vector<std::int16_t>> samples = e2e::WavSamples(run.audio);
    ASSERT_TRUE(samples) << "no recording";
    EXPECT_GT(samples->size(), std::size_t(e2e::menu_ready_ms) * audio_rate / 1000);
    EXPECT_TRUE(AllZero(*samples, 0));
}

}  // namespace

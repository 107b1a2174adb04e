// The terminal frontend's sound: the machine's mix goes to the sound device when one opens;
// without one the run is silent and says so in one line, unless a recording takes the sound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/audio_device.h"
#include "frontend/hosts.h"
#include "support/temp_dir.h"

namespace {

// What the fake devices were given. The host owns its device and the opener is a plain function,
// so the tests reach both through these two globals and must set them before making a host.
std::vector<std::int16_t> played;
bool device_opens = true;

class FakeDevice : public frontend::AudioDevice {
public:
    // A frame is a left and a right sample, hence twice as many values as frames.
    void Play(const std::int16_t* stereo, std::size_t frames) override {
        played.insert(played.end(), stereo, stereo + frames * 2);
    }
};

// Null is how an opener says that no device opens.
std::unique_ptr<frontend::AudioDevice> OpenFake() {
    if (!device_opens) return nullptr;
    return std::make_unique<FakeDevice>();
}

// The first three flags set up the run, the last two are what it must give. A recording alone
// makes output available.
struct DeviceCase {
    const char* name;
    bool opener, opens, recording;
    bool available;
    bool says_silent;
};

class TerminalSound : public testing::TestWithParam<DeviceCase> {
protected:
    // The opener outlives a test, so it is taken back here even when an assertion fails.
    void TearDown() override { frontend::SetAudioOpener(nullptr); }
};

TEST_P(TerminalSound, TheMixReachesTheDeviceThatOpens) {
    const DeviceCase& c = GetParam();
    testing_support::TempDir dir;
    played.clear();
    device_opens = c.opens;
    frontend::SetAudioOpener(c.opener ? OpenFake : nullptr);
    frontend::Settings settings;
    settings.terminal = true;
    if (c.recording) settings.audio_file = "rec.wav";

    // The capture spans only the making of the host, so the silence message has to come then,
    // before any sound is played.
    testing::internal::CaptureStderr();
    std::unique_ptr<frontend::FrontendHost> host = frontend::MakeTerminalHost(settings);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(host->AudioOutputAvailable(), c.available);
    const std::int16_t mix[] = {1, -1, 2, -2, 3, -3};
    // Three frames, six samples.
    host->AudioOut(mix, 3);
    // Closing comes before the comparison, so sound handed over as late as Close still counts.
    host->Close();

    if (c.opener && c.opens)
        EXPECT_EQ(played, std::vector<std::int16_t>(std::begin(mix), std::end(mix)));
    else
        EXPECT_TRUE(played.empty());
    if (c.says_silent)
        EXPECT_EQ(said, "orlek2: no sound device opens, so the magazine is silent\n");
    else
        EXPECT_EQ(said, "");
}

INSTANTIATE_TEST_SUITE_P(
    Devices, TerminalSound,
    testing::Values(DeviceCase{"device_opens", true, true, false, true, false},
                    DeviceCase{"device_and_recording", true, true, true, true, false},
                    DeviceCase{"no_device_says_so", true, false, false, false, true},
                    DeviceCase{"no_device_but_a_recording", true, false, true, true, false},
                    DeviceCase{"program_without_sdl", false, false, false, false, true}),
    [](const auto& test) { return std::string(test.param.name); });

// Another program on the frontend says so under its own name, of what it shows.
TEST(TerminalSoundMessage, NamesTheProgramAndWhatItShows) {
    testing_support::TempDir dir;
    device_opens = false;
    // This test has no fixture to take the opener back, so it does so itself at the end.
    frontend::SetAudioOpener(OpenFake);
    frontend::Settings settings;
    settings.terminal = true;
    settings.program = "orlek-view";
    settings.shows = "the art";
    testing::internal::CaptureStderr();
    // The temporary host is closed and destroyed within this statement, before the captured text
    // is read.
    frontend::MakeTerminalHost(settings)->Close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "orlek-view: no sound device opens, so the art is silent\n");
    frontend::SetAudioOpener(nullptr);
}

}  // namespace

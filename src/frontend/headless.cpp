// The headless frontend: no window, no audio device; machine time runs as fast as the CPU
// allows. A script that is used up leaves the run 60 s of machine time to end by itself.
#include <algorithm>
#include <cstdio>

#include "frontend/hosts.h"
#include "pc/process.h"

namespace frontend {
namespace {

constexpr std::int64_t run_on_after_script_us = 60'000'000;
constexpr int script_ended_exit_code = 124;

class HeadlessHost : public FrontendHost {
public:
    explicit HeadlessHost(Settings s)
        : player_(s.script ? std::move(*s.script) : Script{}, s.shots), audio_file_(s.audio_file) {
        if (!audio_file_.empty()) wav_.Open(audio_file_);  // reports a failure
    }

    void Sync(std::int64_t now_us) override {
        player_.RunDue(now_us);
        if (player_.Finished() && now_us >= Deadline()) {
            std::fprintf(stderr, "script ended\n");
            pc::process::Exit(script_ended_exit_code);
        }
    }

    std::int64_t NextEventUs() const override {
        return std::min(player_.NextEventUs(), Deadline());
    }

    void AudioOut(const std::int16_t* stereo, std::size_t frames) override {
        wav_.Append(stereo, frames);
    }

    bool AudioOutputAvailable() override { return !audio_file_.empty(); }
    bool HearsAudio() override { return !audio_file_.empty(); }

    void Close() override { wav_.Close(); }

private:
    std::int64_t Deadline() const { return player_.EndUs() + run_on_after_script_us; }

    ScriptPlayer player_;
    std::string audio_file_;
    WavRecorder wav_;
};

}  // namespace

std::unique_ptr<FrontendHost> MakeHeadlessHost(Settings settings) {
    return std::make_unique<HeadlessHost>(std::move(settings));
}

}  // namespace frontend

// The headless frontend: no window, no audio device; machine time runs as fast as the CPU
// allows. A script that is used up leaves the run 60 s of machine time to end by itself.
#include <cstdio>

#include "frontend/hosts.h"
#include "pc/process.h"

namespace frontend {
namespace {

constexpr std::int64_t run_on_after_script_us = 60'000'000;

class HeadlessHost : public FrontendHost {
public:
    explicit HeadlessHost(Settings s) : FrontendHost(s) {}

    void Sync(std::int64_t now_us) override {
        player_.RunDue(now_us);
        if (player_.Finished() && now_us >= Deadline()) {
            std::fprintf(stderr, "script ended\n");
            pc::process::Exit(script_failed_exit_code);
        }
    }

    std::int64_t NextEventUs() const override {
        return player_.Finished() ? Deadline() : player_.NextEventUs();
    }

private:
    std::int64_t Deadline() const { return player_.EndUs() + run_on_after_script_us; }
};

}  // namespace

std::unique_ptr<FrontendHost> MakeHeadlessHost(Settings settings) {
    return std::make_unique<HeadlessHost>(std::move(settings));
}

}  // namespace frontend

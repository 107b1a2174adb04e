// The intro zoom and the end scroller against CPU time: frames the machine shows per CPU
// second, without a frontend drawing them. At 70 frames a second an effect that draws 7000
// frames a CPU second takes 1% of a core.
#include <benchmark/benchmark.h>

#include <ctime>

#include "effects/end_scroller.h"
#include "effects/intro.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "screen/graphics.h"
#include "screen/palette.h"

namespace {

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// Presses Space once machine time reaches press_us.
class KeyAt : public pc::Host {
public:
    explicit KeyAt(std::int64_t press_us) : press_us_(press_us) {}
    void Sync(std::int64_t now_us) override {
        if (!pressed_ && now_us >= press_us_) {
            pc::keyboard::Press(pc::keyboard::scan::space);
            pressed_ = true;
        }
    }
    std::int64_t NextEventUs() const override { return pressed_ ? Host::NextEventUs() : press_us_; }

private:
    std::int64_t press_us_;
    bool pressed_ = false;
};

void Reset() {
    pc::ResetMachine();
    screen::ResetPaletteState();
    screen::ResetGraphicsState();
}

// Ten seconds of the zoom, most of it at full size.
void BM_IntroZoom(benchmark::State& state) {
    double cpu_s = 0, frames = 0;
    for (auto _ : state) {
        Reset();
        effects::ResetIntro();
        KeyAt host(10'000'000);
        pc::SetHost(&host);
        double cpu0 = CpuSeconds();
        effects::RunIntro();
        cpu_s += CpuSeconds() - cpu0;
        frames += effects::IntroFramesDrawn() + 64;  // and the fade-out
        pc::SetHost(nullptr);
    }
    state.counters["frames_per_cpu_s"] = frames / cpu_s;
}
BENCHMARK(BM_IntroZoom)->Unit(benchmark::kMillisecond);

// The whole scroll text, the pause and the fade.
void BM_EndScroller(benchmark::State& state) {
    double cpu_s = 0, frames = 0;
    for (auto _ : state) {
        Reset();
        double cpu0 = CpuSeconds();
        effects::RunEndScroller(false);
        cpu_s += CpuSeconds() - cpu0;
        frames += pc::timer::NowUs() / pc::vga::CurrentTiming().FrameUs();
    }
    state.counters["frames_per_cpu_s"] = frames / cpu_s;
}
BENCHMARK(BM_EndScroller)->Unit(benchmark::kMillisecond);

}  // namespace

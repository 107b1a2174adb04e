// Machine time against CPU time: a headless run of a text screen that pulses one register
// every frame, until the headless runner stops it 60 s of machine time after its (empty)
// script.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "frontend/hosts.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/process.h"
#include "pc/timer.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace {

// The headless runner reports the end of its script on stderr; one line per run would drown
// the benchmark's table.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO), close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) dup2(saved_, STDERR_FILENO), close(saved_);
    }

private:
    int saved_;
};

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

void PulseForever() {
    screen::SetVideoMode(3);
    screen::WriteDirect(30, 12, 0x1F, "Orlek of the VyrN");
    int level = 0, step = 1;
    for (;;) {
        screen::WaitRetrace(8);
        screen::SetDacRegister(1, 0, 0, std::uint8_t(level));
        level += step;
        if (level == 0 || level == 63) step = -step;
    }
}

void BM_HeadlessPulsingScreen(benchmark::State& state) {
    double machine_s = 0, cpu_s = 0;
    for (auto _ : state) {
        pc::ResetMachine();
        frontend::Settings settings;
        settings.headless = true;
        auto host = frontend::MakeHeadlessHost(std::move(settings));
        pc::SetHost(host.get());
        double cpu0 = CpuSeconds();
        int code = 0;
        try {
            QuietStderr quiet;
            PulseForever();
        } catch (const pc::process::ExitRequest& e) {
            code = e.code;
        }
        cpu_s += CpuSeconds() - cpu0;
        machine_s += pc::timer::NowUs() / 1e6;
        pc::SetHost(nullptr);
        host->Close();
        if (code != 124) state.SkipWithError("the run did not end with \"script ended\"");
    }
    state.counters["machine_s_per_cpu_s"] = machine_s / cpu_s;
    state.counters["machine_s_per_run"] = machine_s / double(state.iterations());
}

BENCHMARK(BM_HeadlessPulsingScreen)->Unit(benchmark::kMillisecond);

}  // namespace

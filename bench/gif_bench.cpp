// Decoding each gallery picture onto the VESA screen, against giflib's DGifSlurp of the same
// file. Both run in every iteration, so the counters give the ratio from one run: ratio below
// 1 means ours is faster. The times include opening and reading the file for both.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pc/host.h"
#include "pc/machine.h"
#include "pc/vesa.h"
#include "pictures/gif_decoder.h"
#include "pictures/vesa.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void DecodeOurs(const std::string& path) {
    pictures::GifOpen(path);
    pictures::GifSetPalette();
    pictures::GifStartData();
    pictures::GifDecode();
    pictures::GifClose();
}

bool DecodeGiflib(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return false;
    bool ok = DGifSlurp(gif) == GIF_OK;
    benchmark::DoNotOptimize(gif->SavedImages);
    DGifCloseFile(gif, &error);
    return ok;
}

void GifDecodeAgainstGiflib(benchmark::State& state, const char* name) {
    std::filesystem::path dir = std::filesystem::path(ORLEK_GEN) / "items";
    std::string path = (dir / name).string();
    pc::ResetMachine();
    // The decoder opens files in the current directory, as DOS does.
    std::filesystem::current_path(dir);
    pictures::VesaInit(pc::vesa::mode_640x480x256);
    if (!DecodeGiflib(path)) {
        state.SkipWithError("giflib cannot read the picture");
        return;
    }
    double ours = 0, giflib = 0;
    for (auto _ : state) {
        auto t = Clock::now();
        DecodeOurs(name);
        double o = Seconds(t);
        t = Clock::now();
        DecodeGiflib(path);
        double g = Seconds(t);
        ours += o;
        giflib += g;
        state.SetIterationTime(o);
    }
    double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["giflib_ms"] = giflib / n * 1e3;
    state.counters["ratio"] = ours / giflib;
}

BENCHMARK_CAPTURE(GifDecodeAgainstGiflib, chamber, "chamber.gif")->UseManualTime();
BENCHMARK_CAPTURE(GifDecodeAgainstGiflib, scehne, "scehne.gif")->UseManualTime();
BENCHMARK_CAPTURE(GifDecodeAgainstGiflib, spirit, "spirit.gif")->UseManualTime();

}  // namespace

// Rendering one frame of each mode to RGBA, as the window and the shots do.
#include <benchmark/benchmark.h>

#include "frontend/render.h"
#include "pc/host.h"
#include "pc/ports.h"
#include "pc/vesa.h"
#include "pc/vga.h"
#include "screen/palette.h"
#include "screen/text.h"

namespace {

// A full text screen of every character and colour, with the cursor on.
void SetUpText() {
    pc::ResetMachine();
    screen::SetVideoMode(3);
    std::uint8_t* text = screen::TextScreen();
    for (int i = 0; i < 2000; ++i) {
        text[i * 2] = std::uint8_t(i * 7);
        text[i * 2 + 1] = std::uint8_t(i * 13);
    }
}

void SetUpMode19(bool unchained) {
    pc::ResetMachine();
    screen::SetVideoMode(19);
    if (unchained) {
        pc::Out(0x3C4, pc::vga::seq::memory_mode);
        pc::Out(0x3C5, 0x06);
        pc::Out(0x3D4, pc::vga::crtc::mode_control);
        pc::Out(0x3D5, 0xE3);
    }
    for (std::uint32_t i = 0; i < 64000; ++i) pc::vga::WriteA000(i, std::uint8_t(i * 3));
}

void SetUpVesa() {
    pc::ResetMachine();
    pc::vesa::SetMode(pc::vesa::mode_640x480x256);
    for (std::uint16_t bank = 0; bank < 5; ++bank) {
        pc::vesa::CallWindowFunction(0xC0004F05, 0, 0, bank);
        for (std::uint32_t i = 0; i < 65536; ++i) pc::vga::WriteA000(i, std::uint8_t(i ^ bank));
    }
}

void Render(benchmark::State& state) {
    frontend::Image image;
    std::int64_t t = 0;
    for (auto _ : state) {
        frontend::RenderFrame(t, image);
        benchmark::DoNotOptimize(image.pixels.data());
        t += 14'268;  // one frame on, so blink and cursor phases change
    }
    state.SetItemsProcessed(state.iterations() * image.width * image.height);
}

void BM_RenderText720x400(benchmark::State& state) {
    SetUpText();
    Render(state);
}
void BM_RenderMode19Chained(benchmark::State& state) {
    SetUpMode19(false);
    Render(state);
}
void BM_RenderMode19Unchained(benchmark::State& state) {
    SetUpMode19(true);
    Render(state);
}
void BM_RenderVesa640x480(benchmark::State& state) {
    SetUpVesa();
    Render(state);
}
void BM_FrameSignatureText(benchmark::State& state) {
    SetUpText();
    for (auto _ : state) benchmark::DoNotOptimize(frontend::FrameSignature(0));
}

BENCHMARK(BM_RenderText720x400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMode19Chained)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMode19Unchained)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderVesa640x480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSignatureText)->Unit(benchmark::kMicrosecond);

}  // namespace

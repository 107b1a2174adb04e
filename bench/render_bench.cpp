// Rendering one frame of each mode to RGBA, as the window and the shots do.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "frontend/render.h"
#include "pc/host.h"
#include "pc/machine.h"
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
        namespace vga = pc::vga;
        pc::OutIndexed(pc::port::seq_index, vga::seq::memory_mode,
                       vga::seq::extended_memory | vga::seq::odd_even_off);
        pc::OutIndexed(pc::port::crtc_index, vga::crtc::mode_control,
                       vga::crtc::bios_mode_control | vga::crtc::byte_mode);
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

// Scaling the text picture to the window, as the window does for a whole frame.
void Scale(benchmark::State& state, int width, int height) {
    SetUpText();
    frontend::Image image;
    frontend::RenderFrame(0, image, {16, 8, 0, 0});
    std::vector<std::uint8_t> window(std::size_t(width) * height * 4);
    for (auto _ : state) {
        frontend::ScaleNearest(image, width, height, window.data(), width * 4);
        benchmark::DoNotOptimize(window.data());
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}
void BM_ScaleTextTo960x720(benchmark::State& state) {
    Scale(state, 960, 720);
}
void BM_ScaleTextTo1920x1440(benchmark::State& state) {
    Scale(state, 1920, 1440);
}

// What the window does for each frame it presents, short of handing the rectangles to the
// display: bring the cached picture up to date and scale the changed rows into a 960x720 view.
void Present(benchmark::State& state, const std::function<void(int)>& change,
             void (*set_up)() = SetUpText) {
    set_up();
    constexpr int width = 960, height = 720;
    std::vector<std::uint8_t> window(std::size_t(width) * height * 4);
    frontend::FrameCache cache;
    const frontend::PixelOrder order{16, 8, 0, 0};
    cache.Update(0, order);
    std::vector<frontend::RowBand> drawn;
    std::int64_t rows = 0;
    int n = 0;
    for (auto _ : state) {
        change(n++);
        const std::vector<frontend::RowBand>& bands = cache.Update(0, order);
        frontend::ScaleBands(cache.image(), bands, width, height, window.data(), width * 4, drawn);
        rows += std::int64_t(drawn.size());
        benchmark::DoNotOptimize(window.data());
    }
    state.counters["rows_per_frame"] = double(rows) / double(state.iterations());
}
// Nothing changed (a frame whose signature differs only in what the picture does not show).
void BM_PresentIdleText(benchmark::State& state) {
    Present(state, [](int) {});
}
// The main menu's pulse: one DAC register that a few cells show.
void BM_PresentPulsingColour(benchmark::State& state) {
    Present(state, [](int n) {
        std::uint8_t* text = screen::TextScreen();
        for (int i = 0; i < 2000; ++i) text[i * 2 + 1] = i < 80 ? 0x02 : 0x07;
        screen::SetDacRegister(2, 0, std::uint8_t(n % 64), 0);
    });
}
// The main menu's pulse as it is: the colour shows in the dots of most of the screen's cells.
void BM_PresentPulsingColourOverTheScreen(benchmark::State& state) {
    Present(state, [](int n) {
        std::uint8_t* text = screen::TextScreen();
        for (int i = 0; i < 2000; ++i) {
            text[i * 2] = i % 3 ? 0xB2 : 0xDB;
            text[i * 2 + 1] = i % 7 ? 0x01 : 0x07;
        }
        screen::SetDacRegister(1, std::uint8_t(n % 64), std::uint8_t(n % 64), 11);
    });
}
// Every cell changed: a screen scrolled or wiped in.
void BM_PresentWholeText(benchmark::State& state) {
    Present(state, [](int n) {
        std::uint8_t* text = screen::TextScreen();
        for (int i = 0; i < 2000; ++i) text[i * 2] = std::uint8_t(i + n);
    });
}

// A still picture in the VESA mode: nothing written, nothing to present.
void BM_PresentStillVesa(benchmark::State& state) {
    Present(
        state, [](int) {}, SetUpVesa);
}
// A palette step under the VESA picture, which shows every colour on every line.
void BM_PresentVesaPaletteStep(benchmark::State& state) {
    Present(
        state, [](int n) { screen::SetDacRegister(5, std::uint8_t(n % 64), 0, 0); }, SetUpVesa);
}
// The intro's page flip between two pages that hold the same picture.
void BM_PresentFlipToAnIdenticalPage(benchmark::State& state) {
    Present(
        state,
        [](int n) {
            pc::OutIndexed(pc::port::crtc_index, pc::vga::crtc::start_high, n % 2 ? 0x80 : 0x00);
        },
        [] { SetUpMode19(true); });
}
// The end scroller: the whole chained picture one line higher every frame.
void BM_PresentScrollingMode19(benchmark::State& state) {
    std::vector<std::uint8_t> text(64000 + 320 * 256);
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = (i / 320) % 24 < 16 && (i * 7) % 5 < 2 ? std::uint8_t(1 + i % 7) : 0;
    Present(
        state,
        [&text](int n) { pc::vga::WriteA000Block(0, &text[std::size_t(n % 256) * 320], 64000); },
        [] { SetUpMode19(false); });
}
// A palette step under a colour that ten lines of a chained picture show: those lines are
// repainted, nothing else is mapped through the palette again.
void BM_PresentPaletteStepOnTenLines(benchmark::State& state) {
    Present(
        state, [](int n) { screen::SetDacRegister(250, std::uint8_t(n % 64), 0, 0); },
        [] {
            pc::ResetMachine();
            screen::SetVideoMode(19);
            for (std::uint32_t x = 0; x < 320 * 10; x += 7) pc::vga::WriteA000(320 * 50 + x, 250);
        });
}
// What presenting a still VESA picture cost while every frame was fingerprinted.
void BM_FrameSignatureVesa(benchmark::State& state) {
    SetUpVesa();
    for (auto _ : state) benchmark::DoNotOptimize(frontend::FrameSignature(0));
}

BENCHMARK(BM_ScaleTextTo960x720)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleTextTo1920x1440)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentIdleText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentPulsingColour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentPulsingColourOverTheScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentWholeText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderText720x400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMode19Chained)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMode19Unchained)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderVesa640x480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSignatureText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentStillVesa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentVesaPaletteStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentFlipToAnIdenticalPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentScrollingMode19)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentPaletteStepOnTenLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSignatureVesa)->Unit(benchmark::kMicrosecond);

}  // namespace

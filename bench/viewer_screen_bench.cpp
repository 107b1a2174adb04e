// orlek-view's view of 24-bit art on the VESA screen: one whole view drawn, as each scroll
// step and each frame of its playback draws it.
#include <benchmark/benchmark.h>

#include "pc/machine.h"
#include "viewer/canvas.h"
#include "viewer/draw.h"
#include "viewer/fonts.h"
#include "viewer/rgb_view.h"

namespace {

// 80x60 cells of 24-bit colours: `colours` text colours in turn, on one background.
viewer::Canvas RgbCanvas(int colours) {
    viewer::Canvas c;
    for (int k = 0; k < 80 * 60; ++k) {
        viewer::Cell& cell = c.At(k % 80, k / 80);
        cell.ch = std::uint8_t(0xB0 + k % 48);
        cell.has_fg_rgb = cell.has_bg_rgb = true;
        const int n = k % colours;
        cell.fg_rgb = {std::uint8_t(n), std::uint8_t(n >> 8), 200};
        cell.bg_rgb = {10, 20, 30};
    }
    return c;
}

void ShowView(benchmark::State& state, int colours) {
    pc::ResetMachine();
    viewer::OpenRgbScreen();
    const viewer::Canvas canvas = RgbCanvas(colours);
    const viewer::FontChoice font = viewer::FontNamed("IBM VGA");
    viewer::DrawSettings settings;
    settings.font = &font.font;
    int top = 0;
    for (auto _ : state) {
        viewer::ShowRgbRows(canvas, settings, top, 0);
        top = (top + 1) % 30;
    }
}

// The common case: a view whose colours fit the DAC.
void BM_ShowRgbView200Colours(benchmark::State& state) {
    ShowView(state, 200);
}
// Every cell its own colour: most take the nearest of the first 240.
void BM_ShowRgbView2400Colours(benchmark::State& state) {
    ShowView(state, 2400);
}

BENCHMARK(BM_ShowRgbView200Colours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowRgbView2400Colours)->Unit(benchmark::kMicrosecond);

}  // namespace

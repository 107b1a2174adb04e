// What a window shows of the moving graphics screens, frame after frame, when it presents only
// the bands that changed: at every frame the same picture as a whole frame scaled afresh.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "effects/end_scroller.h"
#include "effects/intro.h"
#include "frontend/render.h"
#include "pc/keyboard.h"
#include "pc/vga.h"
#include "support/machine.h"

namespace {

using frontend::Image;
using frontend::RowBand;

// Plays whole effects on a fake host and keeps two window-sized pixel buffers up to date through
// the frame cache, drawing just the bands it reports as changed. At regular intervals the complete
// frame is rendered and scaled afresh, and both buffers must equal it byte for byte. The effect
// drives everything: its run calls the host's sync hook, where the drawing and comparing happen.
struct PresentCase {
    const char* name;
    std::function<void(testing_support::FakeHost&)> run;
};

void PrintTo(const PresentCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowPresent : public testing_support::MachineTest,
                      public ::testing::WithParamInterface<PresentCase> {};

// The view of a 960x720 window and one that no picture divides evenly.
constexpr struct { int width, height; } views[] = {{960, 720}, {700, 525}};

TEST_P(WindowPresent, EveryFrameEqualsTheWholeFrameScaled) {
    testing_support::FakeHost host;
    const frontend::PixelOrder order{16, 8, 0, 0};
    // Cache and pixels stay together from frame to frame. Rows outside the reported bands keep
    // what earlier frames drew, so a change the cache misses stays behind as stale rows and shows
    // up in a comparison.
    struct View {
        int width, height;
        frontend::FrameCache cache;
        std::vector<std::uint8_t> pixels;
    };
    std::vector<View> shown;
    for (const auto& v : views)
        shown.push_back({v.width, v.height, {}, std::vector<std::uint8_t>(v.width * v.height * 4)});
    std::int64_t last_frame = -1;
    int frames = 0, compared = 0, mismatched = 0;
    std::vector<RowBand> drawn;
    std::vector<std::uint8_t> whole;
    Image full;
    host.on_sync = [&](std::int64_t now_us) {
        std::int64_t frame = pc::vga::FrameAt(now_us);
        // The hook can be called more than once within a displayed frame; just the first call
        // draws. Starting from -1 lets frame 0 through.
        if (frame == last_frame) return;
        last_frame = frame;
        // Every seventh frame drawn is compared, which spares the cost of a full render at the
        // others. The bands are still applied at each frame, so an error made between comparisons
        // can carry over into the next one.
        bool compare = ++frames % 7 == 0;
        if (compare) frontend::RenderFrame(now_us, full, order);
        for (View& v : shown) {
            const std::vector<RowBand>& bands = v.cache.Update(now_us, order);
            const Image& image = v.cache.image();
            frontend::ScaleBands(image, bands, v.width, v.height, v.pixels.data(), v.width * 4,
                                 drawn);
            if (!compare) continue;
            // Clearing the buffer keeps the previous comparison's picture from standing in for
            // pixels that the scaler leaves unwritten.
            whole.assign(v.pixels.size(), 0);
            frontend::ScaleNearest(full, v.width, v.height, whole.data(), v.width * 4);
            ++compared;
            // The counter goes up at each mismatch, but just the first three are described, so one
            // lasting error does not flood the output.
            if (whole != v.pixels && ++mismatched <= 3)
                ADD_FAILURE() << "frame " << frame << " in " << v.width << "x" << v.height
                              << " differs from the whole frame";
        }
    };
    // The hook refers to this function's local variables, so the effect has to run to its end
    // here, while they still exist.
    GetParam().run(host);
    // Both views count, so passing takes at least 26 compared frames (52 comparisons), which means
    // 182 frames drawn. Without this, an effect that ended at once would pass with nothing
    // compared.
    EXPECT_GT(compared, 50);  // the run reached its frames
    EXPECT_EQ(mismatched, 0);
}

INSTANTIATE_TEST_SUITE_P(Effects, WindowPresent,
                         ::testing::Values(PresentCase{"intro",
                                                       [](testing_support::FakeHost& host) {
                                                           // The zoom, then a few seconds at full
                                                           // size, and the fade.
                                                           host.PressAt(4'000'000,
                                                                        pc::keyboard::scan::space);
                                                           // The key press is scheduled beforehand because this
                                                           // call does not return until the intro is over.
                                                           effects::RunIntro();
                                                       }},
                                           PresentCase{"end_scroller",
                                                       [](testing_support::FakeHost&) {
                                                           effects::RunEndScroller(false);
                                                       }}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace

// The options box end to end: over the main menu, a section menu and the viewer it opens and
// closes without a trace, and Music switches the tunes, each from its start, as the recording
// of the run hears them.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "pc/vga.h"
#include "support/e2e.h"

namespace {

using e2e::Key;
using e2e::TakeShot;
using e2e::Wait;

namespace fs = std::filesystem;
using e2e::Shot;

std::string Cells(const Shot& s, int column, int row, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c) text += char(s.Char(c, row));
    return text;
}

// Rows `first` to `last` of two shots hold the same bytes.
bool SameRows(const Shot& a, const Shot& b, int first, int last) {
    return std::equal(a.text.begin() + (first - 1) * pc::vga::text_row_bytes,
                      a.text.begin() + last * pc::vga::text_row_bytes,
                      b.text.begin() + (first - 1) * pc::vga::text_row_bytes);
}

// `~`, a look at the box, Esc, and the screen again: shots NAME_before, NAME_box, NAME_after.
std::string OptionsRoundTrip(std::string_view name) {
    std::string n(name);
    return TakeShot(n + "_before") + Key("Tilde") + e2e::WaitKeys() + TakeShot(n + "_box") +
           Key("Esc") + e2e::WaitKeys() + TakeShot(n + "_after");
}

TEST(E2eOptions, TildeThenEscLeavesTheMenuTheSectionMenuAndTheViewerAsTheyWere) {
    e2e::Sandbox box;
    std::string script = e2e::ToMenu() + OptionsRoundTrip("menu") + Key("Down Down Down Enter") +
                         e2e::WaitKeys() + OptionsRoundTrip("section") + Key("Enter") +
                         e2e::WaitKeys() + OptionsRoundTrip("viewer") + Key("Esc") +
                         e2e::WaitKeys() + Key("Esc") + e2e::WaitKeys();
    e2e::Outcome run = box.Run({.script = script + std::string(e2e::quit_script)});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The menu's sparkle runs along row 25, so only rows 1 to 24 stay still there.
    for (auto [name, rows] : {std::pair{"menu", 24}, {"section", 25}, {"viewer", 25}}) {
        std::string n = name;
        std::optional<Shot> before = e2e::ReadShot(run, n + "_before"),
                            open = e2e::ReadShot(run, n + "_box"),
                            after = e2e::ReadShot(run, n + "_after");
        ASSERT_TRUE(before && open && after) << n;
        EXPECT_TRUE(SameRows(*before, *after, 1, rows)) << n << ": the screen changed";
        EXPECT_TRUE(SameRows(*before, *open, 7, rows)) << n << ": the box covers more than 6 rows";
        EXPECT_EQ(before->Register(5), after->Register(5)) << n;

        EXPECT_EQ(Cells(*open, 2, 1, 29), "\xDA\xCD\xCD[ Select your option: ]\xCD\xCD\xCD") << n;
        EXPECT_EQ(Cells(*open, 2, 6, 3), "\xC0\xCD\xCD") << n;
        EXPECT_EQ(Cells(*open, 79, 6, 1), "\xD9") << n;
        EXPECT_EQ(Cells(*open, 4, 3, 10), " Flashing ") << n;
        EXPECT_EQ(open->Attr(4, 3), 0x65) << n << ": Flashing is selected";
        EXPECT_EQ(open->Attr(4, 4), 0x6F) << n;
        EXPECT_EQ(Cells(*open, 25, 3, 5), "[ON] ") << n;
        EXPECT_EQ(Cells(*open, 25, 4, 8), "No music") << n << ": headless runs are silent";
        EXPECT_EQ(Cells(*open, 25, 5, 8), "Burning ") << n;
        std::array<int, 3> r5 = open->Register(5);
        EXPECT_EQ(r5[0], r5[1]) << n;
        EXPECT_EQ(r5[2], 0) << n;
        EXPECT_GE(r5[0], 45) << n;
    }
}

using Samples = std::vector<std::int16_t>;

// A tune from its start as the 8-bit stereo card plays it at 44100 Hz.
Samples RenderFromStart(const fs::path& module, std::size_t frames) {
    Samples out(frames * 2);
    xmp_context context = xmp_create_context();
    EXPECT_EQ(xmp_load_module(context, module.c_str()), 0) << module;
    xmp_start_player(context, 44100, 0);
    xmp_play_buffer(context, out.data(), int(out.size() * sizeof(std::int16_t)), 0);
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
    for (std::int16_t& s : out) s = std::int16_t(s & ~0xFF);
    return out;
}

// Where the opening of `tune` (4096 samples from its first sound on) stands in `recording`.
std::vector<std::size_t> StartsOf(const Samples& tune, const Samples& recording) {
    auto first = std::find_if(tune.begin(), tune.end(), [](std::int16_t s) { return s != 0; });
    std::size_t at = std::size_t(first - tune.begin()) & ~std::size_t(1);
    const std::size_t length = 4096;
    EXPECT_LE(at + length, tune.size());
    std::vector<std::size_t> found;
    auto from = recording.begin();
    for (;;) {
        auto hit = std::search(from, recording.end(), tune.begin() + std::ptrdiff_t(at),
                               tune.begin() + std::ptrdiff_t(at + length));
        if (hit == recording.end()) break;
        found.push_back(std::size_t(hit - recording.begin()));
        from = hit + 1;
    }
    return found;
}

TEST(E2eOptions, MusicThreeTimesPlaysTheSecondTheFirstAndTheSecondTuneFromTheirStart) {
    e2e::Sandbox box;
    std::string script = e2e::ToMenu() + Key("Tilde") + e2e::WaitKeys() + Key("Down") + Wait(300);
    for (int i = 1; i <= 3; ++i)
        script += Key("Enter") + Wait(2500) + TakeShot("switch" + std::to_string(i));
    script += Key("Esc") + e2e::WaitKeys();
    e2e::Outcome run = box.Run({.script = script + std::string(e2e::quit_script), .audio = true});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.leftovers.empty()) << "left behind: " << run.leftovers.front();

    const std::array<std::string_view, 3> labels = {
        "\"Galaxy of Gnilovsk\"", "\"Fuckd Up Overdrive!\"", "\"Galaxy of Gnilovsk\""};
    for (int i = 1; i <= 3; ++i) {
        std::optional<Shot> s = e2e::ReadShot(run, "switch" + std::to_string(i));
        ASSERT_TRUE(s);
        EXPECT_EQ(Cells(*s, 25, 4, int(labels[std::size_t(i - 1)].size())),
                  labels[std::size_t(i - 1)])
            << "after switch " << i;
    }

    std::optional<Samples> recording = e2e::WavSamples(run.audio);
    ASSERT_TRUE(recording);
    fs::path items = fs::path(ORLEK_GEN) / "items";
    std::vector<std::size_t> first =
        StartsOf(RenderFromStart(items / "fuckd.s3m", 44100), *recording);
    std::vector<std::size_t> second =
        StartsOf(RenderFromStart(items / "galaxy.s3m", 44100), *recording);
    // The title tune at start-up and after the second switch; the other after the first and
    // the third.
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_LT(first[0], second[0]);
    EXPECT_LT(second[0], first[1]);
    EXPECT_LT(first[1], second[1]);
}

}  // namespace

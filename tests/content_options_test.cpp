// The options box in the machine: it leaves the rows, register 5 and the keyboard as it found
// them, cycles the fonts on the whole screen and switches the pulse off and on.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "content/options.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "screen/console.h"
#include "screen/palette.h"
#include "screen/text.h"
#include "sound/library.h"
#include "support/machine.h"

namespace {

namespace scan = pc::keyboard::scan;
constexpr std::int64_t ms = 1000;
constexpr std::int64_t hold_us = 200 * ms, key_gap_us = 400 * ms;

class OptionsBox : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetAll();
        pc::SetHost(&host_);  // the reset let go of it
        pc::memory::Reset();
        sound::ResetLibrary();
        sound::SetDevice(sound::device::silent);
        content::CurrentOptions() = content::Options{1, 3, 1};
        screen::LoadFont(screen::FontOfChoice(1));
        std::uint8_t* text = screen::TextScreen();
        for (int i = 0; i < screen::screen_bytes; ++i) text[i] = std::uint8_t(i * 7 + 3);
        screen::SetDacRegister(5, 1, 2, 3);
        std::memcpy(before_.data(), text, before_.size());
    }
    void TearDown() override { sound::ResetLibrary(); }

    // Presses the keys one after another from a little after now, each held 200 ms.
    void Keys(std::vector<std::uint8_t> keys) {
        std::int64_t at = pc::timer::NowUs() + key_gap_us;
        for (std::uint8_t k : keys) {
            host_.PressAt(at, k);
            host_.ReleaseAt(at + hold_us, k);
            at += key_gap_us;
        }
    }

    void ExpectLeftAsFound() {
        EXPECT_EQ(std::memcmp(screen::TextScreen(), before_.data(), before_.size()), 0)
            << "the screen is not as it was";
        std::uint8_t r, g, b;
        screen::GetDacRegister(5, r, g, b);
        EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{1, 2, 3}));
        EXPECT_FALSE(screen::console::KeyPressed()) << "keys left in the buffer";
        EXPECT_EQ(screen::console::TextAttr() >> 4 & 7, 0) << "background back to 0";
    }

    bool FontIs(int choice) {
        return std::memcmp(pc::vga::Display().font.data(), screen::FontOfChoice(choice),
                           pc::vga::font_bytes) == 0;
    }

    testing_support::FakeHost host_;
    std::array<std::uint8_t, screen::screen_bytes> before_{};
};

TEST_F(OptionsBox, FontsCycleOnTheWholeScreenAndTheBoxLeavesNoTrace) {
    // A key typed before the box opens is thrown away, not taken as a choice.
    pc::keyboard::Press(scan::down);
    pc::keyboard::Release(scan::down);
    for (int expected : {2, 3, 1}) {
        // Up on the first item and Down past the last change nothing.
        Keys({scan::up, scan::down, scan::down, scan::down, scan::enter, scan::esc});
        content::ShowOptionsDialog();
        EXPECT_EQ(content::CurrentOptions().font, expected);
        EXPECT_TRUE(FontIs(expected)) << "font " << expected << " is not loaded";
        EXPECT_EQ(content::CurrentOptions().flashing, 1);
        ExpectLeftAsFound();
    }
}

TEST_F(OptionsBox, FlashingOffHoldsRegisterFiveAndOnPulsesItAgain) {
    // Enter on Flashing, two seconds with it off, Enter again, two seconds on, Esc.
    std::int64_t start = pc::timer::NowUs();
    std::vector<std::array<int, 3>> off, on;
    host_.on_sync = [&](std::int64_t now) {
        std::uint8_t r, g, b;
        screen::GetDacRegister(5, r, g, b);
        if (now > start + 1300 * ms && now < start + 3300 * ms) off.push_back({r, g, b});
        if (now > start + 3900 * ms && now < start + 6300 * ms) on.push_back({r, g, b});
    };
    for (std::int64_t at : {1000, 3500}) {
        host_.PressAt(start + at * ms, scan::enter);
        host_.ReleaseAt(start + (at + 200) * ms, scan::enter);
    }
    // While it is off the box waits for a key without a step of its own: keys without an
    // action (Up on the first item) look at the register meanwhile.
    for (std::int64_t at : {2000, 2600}) {
        host_.PressAt(start + at * ms, scan::up);
        host_.ReleaseAt(start + (at + 200) * ms, scan::up);
    }
    host_.PressAt(start + 6500 * ms, scan::esc);
    host_.ReleaseAt(start + 6700 * ms, scan::esc);
    content::ShowOptionsDialog();

    ASSERT_FALSE(off.empty());
    for (const auto& rgb : off) EXPECT_EQ(rgb, (std::array<int, 3>{63, 63, 0}));
    std::set<int> levels;
    for (const auto& rgb : on) {
        EXPECT_EQ(rgb[0], rgb[1]);
        EXPECT_EQ(rgb[2], 0);
        EXPECT_GE(rgb[0], 45);
        levels.insert(rgb[0]);
    }
    EXPECT_GE(levels.size(), 10u) << "register 5 does not pulse";
    EXPECT_EQ(content::CurrentOptions().flashing, 1);
    ExpectLeftAsFound();
}

TEST_F(OptionsBox, MusicWithTheSilentDeviceStaysNoMusic) {
    Keys({scan::down, scan::enter, scan::enter, scan::esc});
    content::ShowOptionsDialog();
    EXPECT_EQ(content::CurrentOptions().music, 3);
    EXPECT_FALSE(sound::Playing());
    ExpectLeftAsFound();
}

}  // namespace

// Whole-palette operations: fades, save and restore, black-out.
#include <gtest/gtest.h>

#include <array>

#include "pc/vga_dac.h"
#include "screen/palette.h"
#include "support/machine.h"

namespace {

using pc::dac::Rgb;

class PaletteTest : public testing_support::MachineTest {};

// Returns a copy of the register, so a value read here does not follow later palette changes.
Rgb Reg(int i) {
    return pc::dac::Registers()[i];
}
// The index is cut to one byte, so callers must keep it within 0 to 255; 256 would wrap round and
// write register 0.
void Set(int i, Rgb c) {
    screen::SetDacRegister(std::uint8_t(i), c.r, c.g, c.b);
}
// Taken from the current timing rather than a constant, so the expected durations follow the video
// mode in force.
double FrameUs() {
    return pc::vga::CurrentTiming().FrameUs();
}

// Starts measuring at the start of a retrace, as an effect loop would.
std::int64_t AlignToRetrace() {
    screen::WaitRetrace(8);
    return pc::timer::NowUs();
}

// Entries stay within 0 to 63, the range of a DAC component, and 7 shares no factor with 64, so 64
// entries in a row are all different. Register 100, for instance, gets entries 300 to 302, which
// are 52, 59 and 2. A swapped channel or a shifted register therefore shows up.
screen::PaletteTable Ramp() {
    screen::PaletteTable t;
    for (int i = 0; i < 768; ++i) t[i] = std::uint8_t((i * 7) % 64);
    return t;
}

// Register 0 is expected to come out unchanged, while register 5 must reach black from whatever it
// starts with.
struct FadeOutCase {
    const char* name;
    Rgb register0;
    Rgb register5;
};

TEST_F(PaletteTest, FadeOutBlacksEverythingButRegisterZeroIn64Frames) {
    for (FadeOutCase c : {FadeOutCase{"red zero", {63, 0, 0}, {1, 63, 10}},
                          FadeOutCase{"white zero", {63, 63, 63}, {63, 63, 63}},
                          FadeOutCase{"black zero", {0, 0, 0}, {0, 0, 0}}}) {
        testing_support::ResetAll();
        screen::SetPalette(Ramp().data());
        // The two special registers are set after the ramp, which would otherwise overwrite them.
        Set(0, c.register0);
        Set(5, c.register5);
        // Starting on a retrace makes the 64 waits cover 64 whole frames. From mid-frame the first
        // wait would be shorter and the sum would miss the 2 microsecond tolerance.
        std::int64_t start = AlignToRetrace();
        screen::FadeOut();
        EXPECT_NEAR(double(pc::timer::NowUs() - start), 64 * FrameUs(), 2.0) << c.name;
        EXPECT_EQ(Reg(0), c.register0) << c.name;
        for (int i = 1; i < 256; ++i) EXPECT_EQ(Reg(i), (Rgb{0, 0, 0})) << c.name << " " << i;
    }
}

TEST_F(PaletteTest, FadeOutLowersByOneAStepFromWhatTheHardwareHolds) {
    // The three components reach zero at different steps: 1 after the first, 10 after the tenth
    // and 63 after the 63rd. Those that arrive early must stay at zero and not wrap round.
    Set(5, {10, 63, 1});
    testing_support::FakeHost host;
    int frames = 0;
    host.on_sync = [&](std::int64_t now) {
        // Someone else changes a register half-way; the fade carries on from there.
        if (testing_support::InRetrace(now) && ++frames == 32) Set(6, {40, 40, 40});
    };
    screen::FadeOut();
    EXPECT_EQ(Reg(5), (Rgb{0, 0, 0}));
    // Set while step 32 waited for its retrace: steps 32 to 64 lower it, 33 in all.
    EXPECT_EQ(Reg(6), (Rgb{7, 7, 7}));
}

// Each component is expected to end at the larger of start and saved. In "mixed", red stays at 63
// above its target of 42, green climbs from 0 to 30 and blue from 10 to 42.
struct FadeInCase {
    const char* name;
    Rgb start;
    Rgb saved;
    Rgb end;
};

TEST_F(PaletteTest, FadeInRaisesTowardsTheSavedPaletteAndNeverLowers) {
    const FadeInCase cases[] = {
        {"from black", {0, 0, 0}, {42, 21, 63}, {42, 21, 63}},
        {"brighter stays", {63, 63, 63}, {42, 0, 42}, {63, 63, 63}},
        {"mixed", {63, 0, 10}, {42, 30, 42}, {63, 30, 42}},
        {"already there", {5, 6, 7}, {5, 6, 7}, {5, 6, 7}},
    };
    for (const FadeInCase& c : cases) {
        testing_support::ResetAll();
        screen::BlackPalette();
        Set(9, c.saved);
        // The save has to fall between the two writes to register 9: it captures the target
        // colour, and the black-out and start colour that follow change the hardware only.
        screen::SavePalette();
        screen::BlackPalette();
        Set(9, c.start);
        std::int64_t start = AlignToRetrace();
        screen::FadeIn();
        // Each of the 64 steps waits for a retrace and 5 ms; the 5 ms fit inside the frame,
        // so only the last one adds to the 64 frames.
        EXPECT_NEAR(double(pc::timer::NowUs() - start), 64 * FrameUs() + 5000, 2.0) << c.name;
        EXPECT_EQ(Reg(9), c.end) << c.name;
    }
}

TEST_F(PaletteTest, FadeInReachesTheSavedPalette) {
    screen::SetPalette(Ramp().data());
    screen::SavePalette();
    screen::BlackPalette();
    screen::FadeIn();
    // From black, 64 steps of one are enough for any target, since no ramp entry exceeds 63.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(Reg(i), (Rgb{Ramp()[i * 3], Ramp()[i * 3 + 1], Ramp()[i * 3 + 2]})) << i;
}

TEST_F(PaletteTest, FadeInWithoutASaveGoesToTheLastSavedPalette) {
    screen::SavePalette();  // the EGA colours of mode 3
    pc::dac::Palette ega = pc::dac::Registers();
    // The ramp is shown but not saved, so the fade must pass over it and end on the colours saved
    // before.
    screen::SetPalette(Ramp().data());
    screen::BlackPalette();
    screen::FadeIn();
    EXPECT_EQ(pc::dac::Registers(), ega);
}

TEST_F(PaletteTest, BlackPaletteWaitsForARetraceThenBlacksEveryRegister) {
    pc::timer::AdvanceTo(1000);
    screen::BlackPalette();
    EXPECT_TRUE(testing_support::InRetrace(pc::timer::NowUs()));
    // One microsecond earlier the retrace had not begun, so the wait ended exactly at its start
    // and writing the registers took no machine time.
    EXPECT_FALSE(testing_support::InRetrace(pc::timer::NowUs() - 1));
    for (int i = 0; i < 256; ++i) EXPECT_EQ(Reg(i), (Rgb{0, 0, 0})) << i;
}

TEST_F(PaletteTest, SaveAndRestoreAreInstantAndSetPaletteTakesACopy) {
    screen::PaletteTable table = Ramp();
    // Compared again at the end: none of the palette calls in between may wait for a retrace or
    // otherwise move the clock.
    std::int64_t t = pc::timer::NowUs();
    screen::SetPalette(table.data());
    // Clearing the caller's table after the call shows whether the registers still depend on it.
    table.fill(0);
    EXPECT_EQ(Reg(100), (Rgb{Ramp()[300], Ramp()[301], Ramp()[302]}));
    screen::SavePalette();
    EXPECT_EQ(screen::SavedPalette(), Ramp());
    // The table is all zero by now, so this blackens the registers and the restore has something
    // to undo.
    screen::SetPalette(table.data());
    screen::RestorePalette();
    EXPECT_EQ(Reg(255), (Rgb{Ramp()[765], Ramp()[766], Ramp()[767]}));
    EXPECT_EQ(pc::timer::NowUs(), t);
}

TEST_F(PaletteTest, ModeSetUndoesPaletteChanges) {
    pc::dac::Palette ega = pc::dac::Registers();
    screen::BlackPalette();
    // BlackPalette has already cleared this register with the others; giving it a colour of its
    // own means the mode set must replace both black and coloured entries.
    Set(0, {63, 0, 0});
    screen::SetVideoMode(3);
    EXPECT_EQ(pc::dac::Registers(), ega);
}

}  // namespace

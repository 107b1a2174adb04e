// The VGA as the toolkit drives it: the DAC port protocol, the palettes a mode set loads, the
// beam behind the input status register, and the VESA window.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pc/ports.h"
#include "pc/vesa.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"
#include "screen/palette.h"
#include "support/machine.h"

namespace {

using pc::dac::Rgb;
using testing_support::InRetrace;
// Drives the VGA through its ports, the BIOS mode sets and the VESA calls, then inspects the
// resulting registers, clock and display memory. The palette tests write components to the DAC and
// read the registers back directly. The beam tests wait for an edge in the input status and
// compare the machine time reached with the timing of the current mode. The memory tests write
// through the A000 segment, whose target depends on the mode, the sequencer registers and the VESA
// window, so these must be set before the write.
constexpr std::uint8_t retrace = pc::vga::status_vertical_retrace;
constexpr std::uint8_t blank = pc::vga::status_display_disabled;

class VgaTest : public testing_support::MachineTest {};

// Reads the register array itself, so a check neither uses nor moves the port's index.
Rgb Reg(int i) {
    return pc::dac::Registers()[i];
}

TEST_F(VgaTest, DacWritesStepTheIndexAfterEveryThirdComponentAndKeepSixBits) {
    pc::Out(pc::port::dac_write_index, 10);
    // Only the low six bits stay: 0xFF becomes 63, 0x40 becomes 0 and 0x7F becomes 63. The second
    // triple lands in register 11 without a new index.
    for (int v : {1, 2, 3, 0xFF, 0x40, 0x7F}) pc::Out(pc::port::dac_data, std::uint8_t(v));
    EXPECT_EQ(Reg(10), (Rgb{1, 2, 3}));
    EXPECT_EQ(Reg(11), (Rgb{63, 0, 63}));
    // A new index starts a new register even after a partial one.
    pc::Out(pc::port::dac_write_index, 20);
    pc::Out(pc::port::dac_data, 9);
    pc::Out(pc::port::dac_write_index, 21);
    for (int v : {4, 5, 6}) pc::Out(pc::port::dac_data, std::uint8_t(v));
    // Register 20 still has its text-mode brown: a register changes only when its third component
    // arrives, so the lone 9 was dropped. It was not counted towards register 21 either.
    EXPECT_EQ(Reg(20), (Rgb{42, 21, 0}));
    EXPECT_EQ(Reg(21), (Rgb{4, 5, 6}));
    // Register 255 wraps to 0.
    pc::Out(pc::port::dac_write_index, 255);
    for (int v : {7, 8, 9, 10, 11, 12}) pc::Out(pc::port::dac_data, std::uint8_t(v));
    EXPECT_EQ(Reg(255), (Rgb{7, 8, 9}));
    EXPECT_EQ(Reg(0), (Rgb{10, 11, 12}));
}

TEST_F(VgaTest, DacReadsStepTheIndexAfterEveryThirdComponent) {
    screen::SetDacRegister(30, 1, 2, 3);
    screen::SetDacRegister(31, 4, 5, 6);
    pc::Out(pc::port::dac_read_index, 30);
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(pc::In(pc::port::dac_data));
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    std::uint8_t r, g, b;
    screen::GetDacRegister(31, r, g, b);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{4, 5, 6}));
}

TEST_F(VgaTest, TextModeSetLoadsTheEgaColours) {
    // Fills the palette with a colour that none of the checks below expect, so a register the mode
    // set skipped would show up.
    for (int i = 0; i < 256; ++i) screen::SetDacRegister(std::uint8_t(i), 11, 22, 33);
    screen::SetVideoMode(3);
    EXPECT_EQ(Reg(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(Reg(1), (Rgb{0, 0, 42}));
    EXPECT_EQ(Reg(4), (Rgb{42, 0, 0}));
    EXPECT_EQ(Reg(7), (Rgb{42, 42, 42}));
    EXPECT_EQ(Reg(20), (Rgb{42, 21, 0}));  // brown, behind text colour 6
    // Text colours 8 to 15 are at registers 56 to 63, so light red, colour 12, is found at 60.
    EXPECT_EQ(Reg(56), (Rgb{21, 21, 21}));
    EXPECT_EQ(Reg(57), (Rgb{21, 21, 63}));
    EXPECT_EQ(Reg(60), (Rgb{63, 21, 21}));
    EXPECT_EQ(Reg(62), (Rgb{63, 63, 21}));
    EXPECT_EQ(Reg(63), (Rgb{63, 63, 63}));
}

TEST_F(VgaTest, GraphicsModeSetsLoadThe256ColourDefault) {
    // The plus turns each lambda into a plain function pointer. Without it the two would have
    // different types and could not share one list.
    for (auto set_mode : {+[] { screen::SetVideoMode(19); },
                          +[] { pc::vesa::SetMode(pc::vesa::mode_640x480x256); }}) {
        for (int i = 0; i < 256; ++i) screen::SetDacRegister(std::uint8_t(i), 11, 22, 33);
        set_mode();
        EXPECT_EQ(Reg(6), (Rgb{42, 21, 0}));
        EXPECT_EQ(Reg(8), (Rgb{21, 21, 21}));
        EXPECT_EQ(Reg(15), (Rgb{63, 63, 63}));
        EXPECT_EQ(Reg(16), (Rgb{0, 0, 0}));
        EXPECT_EQ(Reg(17), (Rgb{5, 5, 5}));
        EXPECT_EQ(Reg(31), (Rgb{63, 63, 63}));
        // After the 16 greys come nine rings of 24 hues, registers 32 to 247. In the first ring
        // the main colours are four apart: blue 32, magenta 36, red 40 and so on. Register 56
        // starts the second ring, 104 = 32 + 3 * 24 the fourth and 176 the seventh.
        EXPECT_EQ(Reg(32), (Rgb{0, 0, 63}));
        EXPECT_EQ(Reg(36), (Rgb{63, 0, 63}));
        EXPECT_EQ(Reg(40), (Rgb{63, 0, 0}));
        EXPECT_EQ(Reg(44), (Rgb{63, 63, 0}));
        EXPECT_EQ(Reg(48), (Rgb{0, 63, 0}));
        EXPECT_EQ(Reg(52), (Rgb{0, 63, 63}));
        EXPECT_EQ(Reg(56), (Rgb{31, 31, 63}));
        EXPECT_EQ(Reg(104), (Rgb{0, 0, 28}));
        EXPECT_EQ(Reg(176), (Rgb{0, 0, 16}));
        EXPECT_EQ(Reg(247), (Rgb{11, 12, 16}));  // last hue of the last ring
        for (int i = 248; i < 256; ++i) EXPECT_EQ(Reg(i), (Rgb{0, 0, 0})) << i;
    }
}

TEST_F(VgaTest, RetraceWaitReturnsExactlyAtTheStartOfARetrace) {
    for (std::int64_t start : {0, 5000, 13500, 14000, 14300, 100000}) {
        // The previous wait may have ended later than the next start in the list. The maximum then
        // keeps the clock where it is instead of asking it to go back.
        pc::timer::AdvanceTo(std::max(start, pc::timer::NowUs()));
        screen::WaitRetrace(retrace);
        std::int64_t t = pc::timer::NowUs();
        EXPECT_TRUE(pc::In(pc::port::input_status) & retrace) << start;
        // The bit is set now and the beam was outside the retrace one microsecond ago, so t is the
        // very start and not just some moment within it.
        EXPECT_FALSE(InRetrace(t - 1)) << start;
    }
}

TEST_F(VgaTest, RetraceWaitDuringARetraceWaitsForTheNextOne) {
    screen::WaitRetrace(retrace);
    std::int64_t first = pc::timer::NowUs();
    pc::timer::AdvanceBy(20);
    ASSERT_TRUE(InRetrace(pc::timer::NowUs()));
    screen::WaitRetrace(retrace);
    // The wait must first let the current retrace pass. One that accepted the bit already set
    // would return at once, only 20 us after the first.
    EXPECT_NEAR(double(pc::timer::NowUs() - first), pc::vga::CurrentTiming().FrameUs(), 1.0);
}

TEST_F(VgaTest, MaskElevenEndsAtTheNextHorizontalBlank) {
    pc::timer::AdvanceTo(1000);  // in the middle of a visible line
    // 11 is binary 1011 and includes both the vertical retrace bit, 8, and the display disabled
    // bit, 1. The wait ends at whichever comes first, which from the middle of a visible line is
    // the horizontal blank.
    screen::WaitRetrace(11);
    std::int64_t t = pc::timer::NowUs();
    EXPECT_LT(t - 1000, std::int64_t(pc::vga::CurrentTiming().line_us) + 1);
    EXPECT_EQ(pc::In(pc::port::input_status) & (retrace | blank), pc::vga::status_display_disabled);
    // Both bits were clear one microsecond earlier, so the wait stopped exactly on the edge.
    EXPECT_EQ(pc::vga::InputStatus(t - 1) & (retrace | blank), 0);
}

struct FrameCase {
    const char* mode;
    double frame_ms;
};

TEST_F(VgaTest, EachRetraceWaitTakesOneFrameOfMachineTime) {
    for (FrameCase c : {FrameCase{"text", 14.27}, FrameCase{"vesa", 16.68}}) {
        testing_support::ResetAll();
        // Any other name leaves the mode that ResetAll set up.
        if (std::string(c.mode) == "vesa") pc::vesa::SetMode(pc::vesa::mode_640x480x256);
        screen::WaitRetrace(retrace);
        std::int64_t first = pc::timer::NowUs();
        // The wait before the loop lines the clock up with a retrace, so these are 100 whole
        // frames. Averaging them also spreads out the rounding of each edge to a whole
        // microsecond.
        for (int i = 0; i < 100; ++i) screen::WaitRetrace(retrace);
        double per_frame_ms = (pc::timer::NowUs() - first) / 100.0 / 1000.0;
        EXPECT_NEAR(per_frame_ms, c.frame_ms, 0.005) << c.mode;
    }
}

TEST_F(VgaTest, RetraceWaitDoesNotSyncTheHostLineByLine) {
    // A wait jumps to the edge it waits for instead of stepping through the frame.
    testing_support::FakeHost host;
    for (int i = 0; i < 10; ++i) screen::WaitRetrace(retrace);
    EXPECT_LE(host.syncs, 20);
}

std::uint16_t Get16(const pc::vesa::ModeInfo& b, int at) {
    // The block is little-endian: bytes 0x80, 0x02 give 0x0280 = 640.
    return std::uint16_t(b[at] | b[at + 1] << 8);
}
std::uint32_t Get32(const pc::vesa::ModeInfo& b, int at) {
    return std::uint32_t(Get16(b, at)) | std::uint32_t(Get16(b, at + 2)) << 16;
}

TEST_F(VgaTest, VesaModeInformationDescribesMode101) {
    namespace info = pc::vesa::info;
    pc::vesa::ModeInfo block;
    // The checks below read the block, so the test stops here if it was not filled in.
    ASSERT_EQ(pc::vesa::GetModeInfo(0x101, block), pc::vesa::success);
    EXPECT_EQ(Get16(block, info::granularity_kb), 64);
    EXPECT_EQ(Get16(block, info::window_size_kb), 64);
    EXPECT_EQ(Get16(block, info::window_a_segment), 0xA000);
    EXPECT_NE(Get32(block, info::window_function), 0u);
    EXPECT_EQ(Get16(block, info::bytes_per_line), 640);
    EXPECT_EQ(Get16(block, info::x_resolution), 640);
    EXPECT_EQ(Get16(block, info::y_resolution), 480);
    EXPECT_EQ(pc::vesa::GetModeInfo(0x103, block), pc::vesa::failure);
    EXPECT_EQ(pc::vesa::SetMode(0x103), pc::vesa::failure);
}

struct WindowCase {
    int granularity_kb;
    int x, y;
};

TEST_F(VgaTest, VesaWindowFunctionMovesTheWindowInGranularityUnits) {
    for (WindowCase c : {WindowCase{64, 0, 0}, WindowCase{64, 100, 300}, WindowCase{64, 639, 479},
                         WindowCase{4, 100, 300}, WindowCase{4, 639, 479}, WindowCase{4, 5, 102}}) {
        testing_support::ResetAll();
        pc::vesa::SetGranularityKb(c.granularity_kb);
        ASSERT_EQ(pc::vesa::SetMode(0x101), pc::vesa::success);
        pc::vesa::ModeInfo block;
        pc::vesa::GetModeInfo(0x101, block);
        ASSERT_EQ(Get16(block, pc::vesa::info::granularity_kb), c.granularity_kb);
        // With one byte a pixel and 640 to a line, x 100, y 300 is byte 192100. In 64 KB units
        // that is window position 2, offset 61028; in 4 KB units it is position 46, offset 3684.
        // The offset is always smaller than one unit, so it stays within the 64 KB window.
        std::uint32_t at = std::uint32_t(c.y) * 640 + std::uint32_t(c.x);
        std::uint32_t unit = std::uint32_t(c.granularity_kb) * 1024;
        pc::vesa::CallWindowFunction(Get32(block, pc::vesa::info::window_function), 0, 0,
                                     std::uint16_t(at / unit));
        pc::vga::WriteA000(at % unit, 77);
        EXPECT_EQ(pc::vga::Display().vesa[at], 77) << c.granularity_kb << " " << c.x << "," << c.y;
        EXPECT_EQ(pc::vga::ReadA000(at % unit), 77);
        // Exactly one byte in the whole of VESA memory may hold 77, so a write that also landed
        // elsewhere is caught.
        EXPECT_EQ(std::count(pc::vga::Display().vesa.begin(), pc::vga::Display().vesa.end(), 77),
                  1);
    }
}

// The mode set comes first because it loads the sequencer registers changed here. Memory mode 0x06
// leaves the chain-4 bit, 0x08, clear, so the map mask decides which planes a write reaches: 0x04
// is plane 2 alone, 0x0B is planes 0, 1 and 3.
void Unchained(std::uint8_t map_mask) {
    screen::SetVideoMode(19);
    pc::OutIndexed(pc::port::seq_index, pc::vga::seq::memory_mode, 0x06);
    pc::OutIndexed(pc::port::seq_index, pc::vga::seq::map_mask, map_mask);
}

// A block copied into A000 (or a column, every stride bytes) lands exactly where the same bytes
// written one by one land, in each way the segment is routed.
TEST_F(VgaTest, BlockWritesLandWhereByteWritesLand) {
    // The stride comes last, so a case may leave it out; 1 means a plain block, anything else a
    // column.
    struct BlockCase {
        const char* what;
        void (*set_up)();
        std::uint32_t offset, count, stride = 1;
    };
    // Two cases run past the end of the segment. The 1000 bytes from 65000 put 536 before the end
    // and 464 at its start; the column from 60000 in steps of 80 wraps after 70 bytes.
    const BlockCase cases[] = {
        {"chained", [] { screen::SetVideoMode(19); }, 317, 64000 - 317},
        {"chained, wrapping at 64 KB", [] { screen::SetVideoMode(19); }, 65000, 1000},
        {"unchained, two planes",
         [] {
             screen::SetVideoMode(19);
             pc::OutIndexed(pc::port::seq_index, pc::vga::seq::memory_mode, 0x06);
             pc::OutIndexed(pc::port::seq_index, pc::vga::seq::map_mask, 0x05);
         },
         100, 5000},
        {"an unchained column, one plane", [] { Unchained(0x04); }, 16384 + 99 * 80 + 37, 200, 80},
        {"an unchained column, three planes, wrapping at 64 KB", [] { Unchained(0x0B); }, 60000,
         300, 80},
        {"a chained column", [] { screen::SetVideoMode(19); }, 5, 150, 320},
        {"VESA, moved window",
         [] {
             pc::vesa::SetMode(pc::vesa::mode_640x480x256);
             pc::vga::SetVesaWindow(3 * 65536);
         },
         1000, 40000},
    };
    std::vector<std::uint8_t> data(65536);
    // Multiplying by 7 gives 256 different values before the pattern repeats, so a copy shifted by
    // a few bytes does not match.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 7 + 3);
    for (const BlockCase& c : cases) {
        c.set_up();
        for (std::uint32_t i = 0; i < c.count; ++i)
            pc::vga::WriteA000(c.offset + i * c.stride, data[i]);
        // A copy, not a reference: the second pass changes the same display state, and the result
        // of the byte writes has to survive it.
        const pc::vga::State bytes = pc::vga::Display();
        c.set_up();
        if (c.stride == 1)
            pc::vga::WriteA000Block(c.offset, data.data(), c.count);
        else
            pc::vga::WriteA000Strided(c.offset, c.stride, data.data(), c.count);
        const pc::vga::State& block = pc::vga::Display();
        // Compares the whole of both memories, so a stray byte outside the target fails too.
        EXPECT_EQ(block.planes, bytes.planes) << c.what;
        EXPECT_EQ(block.vesa, bytes.vesa) << c.what;
    }
}

}  // namespace

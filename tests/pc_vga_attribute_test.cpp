// The VGA's attribute controller and the 8-dot clock: what the art viewer sets for iCE
// colours and narrow letters, and how the renderer shows it.
#include <gtest/gtest.h>

#include "frontend/render.h"
#include "pc/bios_video.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "support/machine.h"

namespace {

class VgaAttributeTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetAll();
        pc::bios::SetVideoMode(3);
    }
    static std::uint8_t ReadMode() {
        pc::In(0x3DA);
        pc::Out(0x3C0, 0x20 | pc::vga::attr::mode_control);
        return pc::In(0x3C1);
    }
    static void WriteMode(std::uint8_t v) {
        pc::In(0x3DA);
        pc::Out(0x3C0, 0x20 | pc::vga::attr::mode_control);
        pc::Out(0x3C0, v);
    }
};

TEST_F(VgaAttributeTest, TextModeSetEnablesBlinkAndLineGraphics) {
    EXPECT_EQ(ReadMode(), 0x0C);
}

TEST_F(VgaAttributeTest, IndexAndDataShareOnePortUntilStatusIsRead) {
    pc::In(0x3DA);
    pc::Out(0x3C0, 0x10);
    pc::Out(0x3C0, 0x04);  // data
    pc::Out(0x3C0, 0x11);  // index again
    pc::Out(0x3C0, 0x2A);
    EXPECT_EQ(pc::vga::Display().attr[0x10], 0x04);
    EXPECT_EQ(pc::vga::Display().attr[0x11], 0x2A);
    // A status read in the middle makes the next write an index.
    pc::Out(0x3C0, 0x10);
    pc::In(0x3DA);
    pc::Out(0x3C0, 0x10);
    pc::Out(0x3C0, 0x08);
    EXPECT_EQ(pc::vga::Display().attr[0x10], 0x08);
}

TEST_F(VgaAttributeTest, BlinkOffGivesBrightBackgroundsAndEightDotsNarrowCells) {
    // A blinking blank on blue: with blink the background is blue, without it bright blue.
    pc::vga::TextMemory()[0] = ' ';
    pc::vga::TextMemory()[1] = 0x97;
    frontend::Image img;
    frontend::RenderFrame(0, img);
    EXPECT_EQ(img.width, 720);
    EXPECT_EQ(img.pixels[0] & 0xFFFFFF, 0xAA0000u);  // R 00, G 00, B AA
    WriteMode(ReadMode() & ~pc::vga::attr::blink_enable);
    pc::Out(0x3C4, pc::vga::seq::clocking_mode);
    pc::Out(0x3C5, pc::In(0x3C5) | pc::vga::seq::eight_dots);
    frontend::RenderFrame(0, img);
    EXPECT_EQ(img.width, 640);
    EXPECT_EQ(img.pixels[0] & 0xFFFFFF, 0xFF5555u);
}

}  // namespace

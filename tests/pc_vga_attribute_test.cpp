// The VGA's attribute controller and the 8-dot clock: what the art viewer sets for iCE
// colours and narrow letters, and how the renderer shows it.
#include <gtest/gtest.h>

#include "frontend/render.h"
#include "pc/bios_video.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "support/machine.h"

namespace {

namespace attr = pc::vga::attr;
constexpr std::uint8_t overscan_colour = 0x11;  // the attribute register after mode control

class VgaAttributeTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetAll();
        pc::bios::SetVideoMode(3);
    }
    static std::uint8_t ReadMode() {
        pc::In(pc::port::input_status);
        pc::Out(pc::port::attr_write, attr::palette_address_source | attr::mode_control);
        return pc::In(pc::port::attr_read);
    }
    static void WriteMode(std::uint8_t v) {
        pc::In(pc::port::input_status);
        pc::Out(pc::port::attr_write, attr::palette_address_source | attr::mode_control);
        pc::Out(pc::port::attr_write, v);
    }
};

TEST_F(VgaAttributeTest, TextModeSetEnablesBlinkAndLineGraphics) {
    EXPECT_EQ(ReadMode(), attr::line_graphics | attr::blink_enable);
}

TEST_F(VgaAttributeTest, IndexAndDataShareOnePortUntilStatusIsRead) {
    pc::In(pc::port::input_status);
    pc::Out(pc::port::attr_write, attr::mode_control);
    pc::Out(pc::port::attr_write, attr::line_graphics);  // data
    pc::Out(pc::port::attr_write, overscan_colour);      // index again
    pc::Out(pc::port::attr_write, 0x2A);
    EXPECT_EQ(pc::vga::Display().attr[attr::mode_control], attr::line_graphics);
    EXPECT_EQ(pc::vga::Display().attr[overscan_colour], 0x2A);
    // A status read in the middle makes the next write an index.
    pc::Out(pc::port::attr_write, attr::mode_control);
    pc::In(pc::port::input_status);
    pc::Out(pc::port::attr_write, attr::mode_control);
    pc::Out(pc::port::attr_write, attr::blink_enable);
    EXPECT_EQ(pc::vga::Display().attr[attr::mode_control], attr::blink_enable);
}

TEST_F(VgaAttributeTest, BlinkOffGivesBrightBackgroundsAndEightDotsNarrowCells) {
    // A blinking blank on blue: with blink the background is blue, without it bright blue.
    pc::vga::TextMemory()[0] = ' ';
    pc::vga::TextMemory()[1] = 0x97;
    frontend::Image img;
    frontend::RenderFrame(0, img);
    EXPECT_EQ(img.width, 720);
    EXPECT_EQ(img.pixels[0] & 0xFFFFFF, 0xAA0000u);  // R 00, G 00, B AA
    WriteMode(ReadMode() & ~attr::blink_enable);
    pc::Out(pc::port::seq_index, pc::vga::seq::clocking_mode);
    pc::Out(pc::port::seq_data, pc::In(pc::port::seq_data) | pc::vga::seq::eight_dots);
    frontend::RenderFrame(0, img);
    EXPECT_EQ(img.width, 640);
    EXPECT_EQ(img.pixels[0] & 0xFFFFFF, 0xFF5555u);
}

}  // namespace

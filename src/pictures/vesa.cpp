/*
 * Draws 256-colour pixels through the 64 KB window at A000. VesaInit has to come first: it sets
 * the mode and records the size, granularity and window function that the drawing calls use.
 * Without them those calls draw nothing.
 */
#include "pictures/vesa.h"

#include "pc/vesa.h"
#include "pc/vga.h"

namespace pictures {
namespace {

VesaState state;

std::uint16_t Le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

// One byte a pixel. The upper 16 bits are the bank and the lower 16 the place in the window: at
// 640 wide, x 256 of row 102 is 65536, the first byte of bank 1.
std::uint32_t Offset(int x, int y) {
    return std::uint32_t(y) * state.stride + std::uint32_t(x);
}

// Nothing to draw on: no mode information was found, so there is no window to move.
bool NoWindow() {
    return state.granularity == 0 || state.window_function == 0;
}

}  // namespace

VesaState& Vesa() {
    return state;
}

std::uint8_t VesaSetMode(std::uint16_t mode) {
    return std::uint8_t(pc::vesa::SetMode(mode) - 0x4F);
}

bool VesaInit(std::uint16_t mode) {
    VesaSetMode(mode);
    // Zero-filled first: a BIOS that has no information for the mode leaves it so.
    pc::vesa::ModeInfo info{};
    std::uint16_t ax = pc::vesa::GetModeInfo(mode, info);
    bool found = (ax >> 8) == 0;
    if (!found) info.fill(0);
    namespace f = pc::vesa::info;
    state.granularity = Le16(&info[f::granularity_kb]);
    state.stride = Le16(&info[f::x_resolution]);
    state.rows = Le16(&info[f::y_resolution]);
    state.window_function = std::uint32_t(Le16(&info[f::window_function])) |
                            std::uint32_t(Le16(&info[f::window_function + 2])) << 16;
    return found && !NoWindow();
}

void VesaSetBank(std::uint8_t bank) {
    state.current_bank = bank;
    if (NoWindow()) return;
    // Banks are 64 KB, but the window moves in granules: with a granularity of 4 KB, bank 1 is
    // position 16.
    std::uint32_t position = std::uint32_t(bank) * 64 / state.granularity;
    pc::vesa::CallWindowFunction(state.window_function, 0, 0, std::uint16_t(position));
}

void VesaPutPixel(int x, int y, std::uint8_t colour) {
    if (NoWindow()) return;
    std::uint32_t at = Offset(x, y);
    if ((at >> 16) != state.current_bank) VesaSetBank(std::uint8_t(at >> 16));
    pc::vga::WriteA000(at & 0xFFFF, colour);
}

// False means nothing was drawn because the row reaches the end of its bank, and the caller must
// put it pixel by pixel. Without a window it returns true, which spares the caller that useless
// loop.
bool VesaPutRow(int x0, int y, int x1, const std::uint8_t* pixels) {
    if (NoWindow()) return true;
    std::uint32_t start = Offset(x0, y);
    std::uint32_t count = std::uint32_t(x1 - x0 + 1);
    std::uint32_t end = start + count;
    if ((start >> 16) != state.current_bank) VesaSetBank(std::uint8_t(start >> 16));
    if ((end >> 16) != (start >> 16)) return false;
    pc::vga::WriteA000Block(start & 0xFFFF, pixels, count);
    return true;
}

void ResetVesa() {
    state = VesaState{};
}

}  // namespace pictures

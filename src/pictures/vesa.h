// Output to the 640x480 256-colour VESA screen through the 64 KB window at A000, moving the
// window only when a write needs another bank.
#pragma once

#include <cstdint>

namespace pictures {

struct VesaState {
    std::uint16_t granularity = 0;      // window granularity in KB
    std::uint16_t stride = 0;           // bytes per screen row
    std::uint16_t rows = 0;             // screen height, for keeping writes on the screen
    std::uint32_t window_function = 0;  // far pointer to the BIOS's window routine
    std::uint16_t current_bank = 0;     // survives mode sets
};

VesaState& Vesa();

// VESA function 4F02h; AL - 4Fh, so 0 whenever the BIOS knows the function.
std::uint8_t VesaSetMode(std::uint16_t mode);
// Sets the mode and takes granularity, stride and window function from its mode information;
// true when the BIOS had information for the mode. Without it nothing is ever drawn.
bool VesaInit(std::uint16_t mode);
void VesaSetBank(std::uint8_t bank);
void VesaPutPixel(int x, int y, std::uint8_t colour);
// Copies pixels[0 .. x1 - x0] to row y from column x0 when the run lies in one bank (true);
// otherwise copies nothing and returns false, for the caller to go pixel by pixel.
bool VesaPutRow(int x0, int y, int x1, const std::uint8_t* pixels);

void ResetVesa();

}  // namespace pictures

#include "pc/ports.h"

#include "pc/keyboard.h"
#include "pc/speaker.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"

namespace pc {

void Out(std::uint16_t port, std::uint8_t value) {
    switch (port) {
        case 0x60:
            keyboard::WritePort60(value);
            break;
        case 0x42:
        case 0x43:
        case 0x61:
            speaker::WritePort(port, value);
            break;
        case 0x3C7:
        case 0x3C8:
        case 0x3C9:
            dac::WritePort(port, value);
            break;
        default:
            vga::WritePort(port, value);
            break;
    }
}

std::uint8_t In(std::uint16_t port) {
    switch (port) {
        case 0x60:
            return keyboard::ReadPort60();
        case 0x61:
            return speaker::ReadPort(port);
        case 0x3C9:
            return dac::ReadPort(port);
        default:
            return vga::ReadPort(port);
    }
}

}  // namespace pc

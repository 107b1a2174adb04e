// The I/O port bus: IN and OUT instructions reach the device that decodes the port.
#pragma once

#include <cstdint>

namespace pc {

void Out(std::uint16_t port, std::uint8_t value);
std::uint8_t In(std::uint16_t port);

}  // namespace pc

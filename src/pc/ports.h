// The I/O port bus: IN and OUT instructions reach the device that decodes the port.
//
// A port read costs no machine time, so a program that polls a status port (the beam in
// 0x3DA, the last key in 0x60) would spin for ever at one instant. Instead, a read that
// repeats a read of the same port at the same machine time lets time run to the moment the
// port next reads differently, as it would on the real machine after that many reads: the
// loop ends at the same machine time as on the hardware, in one step. The status register
// changes every few microseconds, so its second read already moves on; the keyboard port
// changes only at key events, and a program often reads the last key several times in a
// row (to compare it with several codes), so it waits only after a run of unchanged reads.
#pragma once

#include <cstdint>

namespace pc {

// Unchanged reads of 0x60 at one machine time after which the reader is taken to be waiting
// for the next key event.
inline constexpr int key_port_polls_before_wait = 16;

void Out(std::uint16_t port, std::uint8_t value);
std::uint8_t In(std::uint16_t port);

// Forgets the polling history (part of the machine's reset).
void ResetPorts();

}  // namespace pc

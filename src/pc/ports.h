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

// The ports the machine decodes, by name; every IN and OUT of the program names one of these.
namespace port {
inline constexpr std::uint16_t keyboard_data = 0x60;  // last make or break code; writes: 0
inline constexpr std::uint16_t timer2 = 0x42;         // PIT channel 2 count, low then high byte
inline constexpr std::uint16_t timer_mode = 0x43;     // PIT mode command
inline constexpr std::uint16_t speaker_control = 0x61;
inline constexpr std::uint16_t attr_write = 0x3C0;  // index, then data (one flip-flop)
inline constexpr std::uint16_t attr_read = 0x3C1;
inline constexpr std::uint16_t seq_index = 0x3C4, seq_data = 0x3C5;
inline constexpr std::uint16_t dac_read_index = 0x3C7, dac_write_index = 0x3C8, dac_data = 0x3C9;
inline constexpr std::uint16_t gc_index = 0x3CE, gc_data = 0x3CF;
inline constexpr std::uint16_t crtc_index = 0x3D4, crtc_data = 0x3D5;
inline constexpr std::uint16_t input_status = 0x3DA;  // also resets the attribute flip-flop
}  // namespace port

// Unchanged reads of 0x60 at one machine time after which the reader is taken to be waiting
// for the next key event.
inline constexpr int key_port_polls_before_wait = 16;

void Out(std::uint16_t port, std::uint8_t value);
std::uint8_t In(std::uint16_t port);

// The scan code a menu compares with the keys it knows: a read of the keyboard's data port
// through the bus, so that a run of such reads waits for the next key event.
inline std::uint8_t ReadKeyboardPort() {
    return In(port::keyboard_data);
}
// One VGA register of an index/data pair (sequencer, graphics controller, CRT controller).
inline void OutIndexed(std::uint16_t index_port, std::uint8_t index, std::uint8_t value) {
    Out(index_port, index);
    Out(std::uint16_t(index_port + 1), value);
}
inline std::uint8_t InIndexed(std::uint16_t index_port, std::uint8_t index) {
    Out(index_port, index);
    return In(std::uint16_t(index_port + 1));
}

// Forgets the polling history (part of the machine's reset).
void ResetPorts();

}  // namespace pc

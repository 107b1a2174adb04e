/*
 * Routes port reads and writes to the keyboard, speaker, DAC or VGA code, with VGA taking the
 * ports not listed. Reads of the status and key ports also keep a PollRun each, so that a program
 * polling in a loop moves machine time forward. Time advances before the device is read, and the
 * read is recorded afterwards under the new time.
 */
#include "pc/ports.h"

#include "pc/keyboard.h"
#include "pc/speaker.h"
#include "pc/timer.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"

namespace pc {
namespace {

// The reads of one status port at the current machine time.
struct PollRun {
    // Machine time starts at 0, so -1 keeps the first read after a reset from counting as a
    // repeat.
    std::int64_t at_us = -1;
    int value = -1;
    int unchanged = 0;  // reads at at_us that returned value, after the first
};

struct State {
    PollRun status, key;
} state;

// Counts the read that returned value; the run starts afresh when time moved or it changed.
void Record(PollRun& run, std::uint8_t value) {
    std::int64_t now = timer::NowUs();
    // Three equal reads at one instant give 0, 1, 2; a new value or a later time gives 0 again.
    run.unchanged = run.at_us == now && run.value == value ? run.unchanged + 1 : 0;
    run.at_us = now;
    run.value = value;
}

bool Repeats(const PollRun& run) {
    return run.at_us == timer::NowUs();
}

std::uint8_t ReadStatus() {
    if (Repeats(state.status)) timer::AdvanceTo(vga::NextStatusChangeUs(timer::NowUs()));
    std::uint8_t v = vga::InputStatus(timer::NowUs());
    vga::ResetAttributeFlipFlop();
    Record(state.status, v);
    return v;
}

std::uint8_t ReadKeyPort() {
    // With a limit of 16, sixteen equal reads at one instant return at once, leaving unchanged at
    // 15, and the 17th waits.
    if (Repeats(state.key) && state.key.unchanged + 1 >= key_port_polls_before_wait)
        timer::WaitForKeyEvent();
    std::uint8_t v = keyboard::ReadPort60();
    Record(state.key, v);
    return v;
}

}  // namespace

void Out(std::uint16_t port, std::uint8_t value) {
    switch (port) {
        case port::keyboard_data:
            keyboard::WritePort60(value);
            break;
        case port::timer2:
        case port::timer_mode:
        case port::speaker_control:
            speaker::WritePort(port, value);
            break;
        case port::dac_read_index:
        case port::dac_write_index:
        case port::dac_data:
            dac::WritePort(port, value);
            break;
        default:
            vga::WritePort(port, value);
            break;
    }
}

std::uint8_t In(std::uint16_t port) {
    switch (port) {
        case port::keyboard_data:
            return ReadKeyPort();
        case port::speaker_control:
            return speaker::ReadPort(port);
        case port::dac_data:
            return dac::ReadPort(port);
        case port::input_status:
            return ReadStatus();
        default:
            return vga::ReadPort(port);
    }
}

void ResetPorts() {
    state = State{};
}

}  // namespace pc

// The keys of the host's keyboard that reach the machine, by the names hosts give them: the
// USB HID usage (which is what SDL's scancodes are) and the KeyboardEvent.code name of a
// browser. One table for every frontend.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace frontend {

struct HostKey {
    std::uint16_t usb_usage;  // USB HID keyboard page
    std::string_view code;    // KeyboardEvent.code
    std::uint8_t scan_code;   // the PC's scan code of set 1
};

std::span<const HostKey> HostKeys();

// The PC scan code of a host key, 0 for a key the PC keyboard lacks.
std::uint8_t ScanCodeOfUsbUsage(int usage);
std::uint8_t ScanCodeOfCode(std::string_view code);

}  // namespace frontend

// libFuzzer harness for the crunched-screen decoder: any bytes, any length, and the decoder
// must stay inside its 4000-byte text area (guard bytes on both sides) and inside the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "screen/crunched.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int guard = 256;
    constexpr std::uint8_t guard_byte = 0xA5;
    static std::vector<std::uint8_t> area(screen::text_screen_bytes + 2 * guard);
    std::memset(area.data(), guard_byte, area.size());
    // Copy the input into a buffer of its exact size, so that a read past its end is caught.
    std::vector<std::uint8_t> input(data, data + size);
    screen::DecodeCrunched(input.data(), area.data() + guard, static_cast<int>(input.size()));
    for (int i = 0; i < guard; ++i) {
        if (area[i] != guard_byte || area[guard + screen::text_screen_bytes + i] != guard_byte)
            std::abort();
    }
    return 0;
}

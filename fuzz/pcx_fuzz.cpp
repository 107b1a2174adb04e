// libFuzzer harness for the intro's PCX decoder: any bytes, any length. The pixels must stay
// inside the picture buffer (guard bytes behind it) and the reads inside the input; the
// palette inside its 768 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "effects/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t capacity = 65535, guard = 256;
    constexpr std::uint8_t guard_byte = 0xA5;
    static std::vector<std::uint8_t> picture(capacity + guard);
    std::memset(picture.data(), guard_byte, picture.size());
    // Copy the input into a buffer of its exact size, so that a read past its end is caught.
    std::vector<std::uint8_t> input(data, data + size);
    std::size_t written =
        effects::DecodePcxPixels(input.data(), input.size(), picture.data(), capacity);
    if (written > capacity) std::abort();
    for (std::size_t i = capacity; i < picture.size(); ++i)
        if (picture[i] != guard_byte) std::abort();
    std::vector<std::uint8_t> palette(effects::pcx_palette_bytes);
    effects::PcxPalette(input.data(), input.size(), palette.data());
    for (std::uint8_t c : palette)
        if (c > 63) std::abort();
    return 0;
}

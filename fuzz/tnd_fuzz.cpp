// libFuzzer harness for the loader of TundraDraw TND: its cursor moves and 24-bit colour codes. Any
// bytes give a canvas of whole rows within the limits, or one line of why.
#include "art_fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    art_fuzz::Run(data, size, viewer::LoadTnd);
    return 0;
}

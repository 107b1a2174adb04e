// libFuzzer harness for the loader of BIN: (character, attribute) pairs at any width. Any bytes
// give a canvas of whole rows within the limits, or one line of why.
#include "art_fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    art_fuzz::Run(data, size, viewer::LoadBin);
    return 0;
}

// libFuzzer harness for the loader of ArtWorx ADF: its palette, font and cells. Any bytes give a
// canvas of whole rows within the limits, or one line of why.
#include "art_fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    art_fuzz::Run(data, size, viewer::LoadAdf);
    return 0;
}

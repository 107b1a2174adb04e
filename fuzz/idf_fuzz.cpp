// libFuzzer harness for the loader of iCE Draw IDF: its header, runs, font and palette. Any bytes
// give a canvas of whole rows within the limits, or one line of why.
#include "art_fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    art_fuzz::Run(data, size, viewer::LoadIdf);
    return 0;
}

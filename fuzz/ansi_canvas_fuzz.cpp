// libFuzzer harness for text art on a canvas with the rules of ANSI files and of AVATAR files:
// any bytes keep the cursor on the canvas and give a picture that draws.
#include "text_art_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    text_art_fuzz::Run(data, size, viewer::TextRules::ansi);
    text_art_fuzz::Run(data, size, viewer::TextRules::avatar);
    return 0;
}

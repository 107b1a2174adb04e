// libFuzzer harness for PCBoard art on a canvas (`@X` colours, `@CLS@`, `@POS:n@` among ANSI
// escapes): any bytes keep the cursor on the canvas and give a picture that draws.
#include "text_art_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    text_art_fuzz::Run(data, size, viewer::TextRules::pcboard);
    return 0;
}

#include "ansi/interpreter.h"

#include "screen/console.h"

namespace ansi {

void ResetAnsiInterpreter() {
    screen::console::SetTextAttr(0x03);
}

// Not built yet: the text goes to the console as it stands.
void InterpretAnsi(std::string_view text) {
    screen::console::Write(text);
}

}  // namespace ansi

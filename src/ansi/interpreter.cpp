#include "ansi/interpreter.h"

#include "screen/console.h"

namespace ansi {

void ResetAnsiInterpreter() {
    screen::console::SetTextAttr(0x03);
}

}  // namespace ansi

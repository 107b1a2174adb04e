/*
 * Puts the console, palette and graphics state back to its starting values.
 */
#include "screen/reset.h"

#include "screen/console.h"
#include "screen/graphics.h"
#include "screen/palette.h"

namespace screen {

void Reset() {
    console::ResetConsole();
    ResetPaletteState();
    ResetGraphicsState();
}

}  // namespace screen

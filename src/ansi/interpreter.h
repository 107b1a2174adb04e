// The ANSI interpreter of article texts.
#pragma once

#include <string_view>

namespace ansi {

// Puts the interpreter into its start state; the console attribute becomes 3 (text colour 3
// on background 0).
void ResetAnsiInterpreter();

// Prints a counted string (up to 255 characters) at the console's cursor, acting on the ANSI
// sequences, AVATAR codes and ANSI music in it. The state carries over between calls.
void InterpretAnsi(std::string_view text);

}  // namespace ansi

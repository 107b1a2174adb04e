// The ANSI interpreter of article texts.
#pragma once

namespace ansi {

// Puts the interpreter into its start state; the console attribute becomes 3 (text colour 3
// on background 0).
void ResetAnsiInterpreter();

}  // namespace ansi

// The whole emulated PC at once.
#pragma once

namespace pc {

// Puts every device back into its power-on state (tests call this between cases).
void ResetMachine();

}  // namespace pc

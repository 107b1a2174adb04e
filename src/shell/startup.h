// The magazine's entry point: start-up, the main menu, shut-down.
#pragma once

namespace shell {

void RunMagazine();

// Forgets the DOS screen of a run (tests).
void ResetStartup();

}  // namespace shell

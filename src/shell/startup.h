// The magazine's entry point: start-up, the main menu, shut-down.
#pragma once

namespace shell {

void RunMagazine();

// The sound library's handle of the music now playing; the options dialog replaces it when
// the reader switches tunes.
int TitleModule();
void SetTitleModule(int handle);

// Forgets the DOS screen and the module of a run (tests).
void ResetStartup();

}  // namespace shell

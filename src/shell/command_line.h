// The console texts of the shell: the command line, the help screen, the closing message.
#pragma once

namespace shell {

// True when the sound set-up was asked for; a help request or an unknown argument shows the
// help screen and ends the run with exit code 1.
bool ReadCommandLine();
void ShowHelp();
void ShowClosingMessage();

}  // namespace shell

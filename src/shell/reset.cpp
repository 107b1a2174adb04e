/*
 * Resets the start-up, main menu and quit dialog state in turn.
 */
#include "shell/reset.h"

#include "shell/main_menu.h"
#include "shell/quit_dialog.h"
#include "shell/startup.h"

namespace shell {

void Reset() {
    ResetStartup();
    ResetMainMenu();
    ResetQuitDialog();
}

}  // namespace shell

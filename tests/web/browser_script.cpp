// Prints the key script of the browser check: to the menu, the options box with the pulse
// switched off, screens that then stand still (shot), and the quit.
#include <iostream>

#include "support/e2e.h"

int main() {
    // The browser's keys come in wall time: a second more for the menu to be in its loop.
    std::cout << e2e::ToMenu() << "wait 1000\n"
              << "key Tilde\nwait 1000\nkey Enter\nwait 1000\nshot options\n"
                 "key Esc\nwait 1500\nshot menu\nwait 1500\nshot menu_later\n"
              << e2e::quit_script;
}

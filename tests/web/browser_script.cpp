// Prints the key script of the browser check: to the menu, the options box with the pulse
// switched off, screens that then stand still (shot), the editorial saved, and the quit. With "idle
// SECONDS [SETTLE]": to the menu, which idles SETTLE seconds (default 1), then pulses on between
// two shots SECONDS apart, and the quit. With "scroller-ms": the machine time from the quit's
// confirming Enter to the end of the run when the end scroller is not cut short.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "support/e2e.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "scroller-ms") == 0) {
        std::cout << int(e2e::full_quit_ms) << "\n";
        return 0;
    }
    // The browser's keys come in wall time: a second more for the menu to be in its loop.
    std::cout << e2e::ToMenu() << "wait 1000\n";
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "idle") == 0)
        std::cout << "wait " << (argc == 4 ? std::atoi(argv[3]) : 1) * 1000
                  << "\nshot settled\nwait " << std::atoi(argv[2]) * 1000 << "\nshot idle\n";
    else
        std::cout << "key Tilde\nwait 1000\nkey Enter\nwait 1000\nshot options\n"
                     "key Esc\nwait 1500\nshot menu\nwait 1500\nshot menu_later\n"
                     "key Enter\nwait 2500\nshot editorial\nkey s\nwait 3000\nshot saved\n"
                     "key Esc\nwait 3500\nshot back\n";
    std::cout << e2e::quit_script;
}

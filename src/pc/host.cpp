/*
 * Keeps the current host, which may be null, and starts the display once, terminal first, then
 * host.
 */
#include "pc/host.h"

#include "pc/terminal.h"

namespace pc {
namespace {

Host* host = nullptr;

}  // namespace

void SetHost(Host* h) {
    host = h;
}
Host* CurrentHost() {
    return host;
}

void OpenDisplay() {
    if (terminal::DisplayStarted()) return;
    terminal::StartDisplay();
    if (host) host->DisplayStarted();
}

}  // namespace pc

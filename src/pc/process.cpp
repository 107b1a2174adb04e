/*
 * Ends a run by throwing ExitRequest with the exit code, and keeps cleanup hooks that run when
 * RunExitHooks is called.
 */
#include "pc/process.h"

#include <string>
#include <vector>

#include "pc/bios_video.h"

namespace pc::process {
namespace {

std::vector<std::function<void()>> hooks;

}  // namespace

void Exit(int code) {
    throw ExitRequest{code};
}

void RuntimeError(int code, std::string_view place) {
    // The runtime writes its report through DOS, which means the BIOS teletype.
    std::string text =
        "Runtime error " + std::to_string(code) + " at " + std::string(place) + ".\r\n";
    for (char c : text) bios::Teletype(std::uint8_t(c));
    Exit(code);
}

void AtExit(std::function<void()> hook) {
    hooks.push_back(std::move(hook));
}

void RunExitHooks() {
    while (!hooks.empty()) {
        // Taken off the list before the call, so a hook that throws is not run twice and one that
        // adds hooks is still handled.
        auto hook = std::move(hooks.back());
        hooks.pop_back();
        hook();
    }
}

void Reset() {
    hooks.clear();
}

}  // namespace pc::process

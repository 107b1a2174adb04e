// Ending the run: exit codes, the runtime's error report, and what must happen on every exit.
#pragma once

#include <functional>
#include <string_view>

namespace pc::process {

// Thrown to unwind the program from wherever it ends; main() catches it.
struct ExitRequest {
    int code;
};

[[noreturn]] void Exit(int code);

// The runtime's report for a failed I/O operation or an exhausted heap:
// "Runtime error N at PLACE." on the console, then exit code N.
[[noreturn]] void RuntimeError(int code, std::string_view place);

// Cleanup that every exit path runs, newest first (sound stopped, temporary files removed).
void AtExit(std::function<void()> hook);
void RunExitHooks();

void Reset();

}  // namespace pc::process

// Runs a call with stderr pointed at /dev/null. The libraries SDL loads while it looks for a
// display or a sound device print their own complaints ("XDG_RUNTIME_DIR is invalid or not
// set in the environment."); they are not the program's, and would otherwise come before its
// own one-line message about what came of it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace frontend {

template <typename Call>
auto WithoutStrayStderr(Call&& call) {
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
    auto result = call();
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    return result;
}

}  // namespace frontend

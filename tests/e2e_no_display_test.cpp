// Without a display, the window frontend's run ends with the program's own one-line advice on
// stderr, and nothing that the libraries behind the window printed comes before it.
#include <gtest/gtest.h>

#include "support/e2e.h"

namespace {

TEST(E2eNoDisplay, OnlyTheProgramsOwnMessageReachesStderr) {
    e2e::Sandbox box;
    // An empty XDG_RUNTIME_DIR is what makes the display libraries complain on their own.
    e2e::Outcome run = box.Run({.script = "",
                                .env = {{"ORLEK_FRONTEND", "window"},
                                        {"DISPLAY", ""},
                                        {"WAYLAND_DISPLAY", ""},
                                        {"XDG_RUNTIME_DIR", ""}},
                                .terminal = false});
    EXPECT_EQ(run.exit_code, 1);
    std::vector<std::string> lines = e2e::Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0].rfind("orlek2: no display", 0), 0u) << run.err;
}

}  // namespace

// Runs a DOS program on the emulated PC under the frontend the environment asks for, and
// ends it cleanly on every path: sound stopped, window closed, terminal restored, the run's
// temporary files removed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontend/hosts.h"

namespace frontend {

// Makes the window frontend; a program that can open a window passes MakeWindowHost (from
// the orlek_window library, the one that links SDL), so that headless programs need no SDL.
using WindowFactory = std::unique_ptr<FrontendHost> (*)(Settings settings);

// Who runs: the name the messages go under and what a terminal without a display is told it
// shows instead.
struct Identity {
    const char* name = "orlek2";
    const char* shows = "the magazine";
    bool wheel_scrolls = false;  // the window's mouse wheel taps the arrow keys
};

int Run(int argc, char** argv, const std::function<void()>& program,
        WindowFactory make_window = nullptr, const Identity& who = {});

// The title of the running program's window (UTF-8); nothing without a window.
void SetTitle(const std::string& utf8);
// Whether the running frontend shows text as characters (the terminal) rather than pixels.
bool ShowsCharacters();

}  // namespace frontend

// Runs a DOS program on the emulated PC under the frontend the environment asks for, and
// ends it cleanly on every path: sound stopped, window closed, terminal restored, the run's
// temporary files removed.
#pragma once

#include <functional>
#include <memory>

#include "frontend/hosts.h"

namespace frontend {

// Makes the window frontend; a program that can open a window passes MakeWindowHost (from
// the orlek_window library, the one that links SDL), so that headless programs need no SDL.
using WindowFactory = std::unique_ptr<FrontendHost> (*)(Settings settings);

int Run(int argc, char** argv, const std::function<void()>& program,
        WindowFactory make_window = nullptr);

}  // namespace frontend

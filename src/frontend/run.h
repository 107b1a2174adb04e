// Runs a DOS program on the emulated PC under the frontend the environment asks for, and
// ends it cleanly on every path: sound stopped, window closed, terminal restored, the run's
// temporary files removed.
#pragma once

#include <functional>

namespace frontend {

int Run(int argc, char** argv, const std::function<void()>& program);

}  // namespace frontend

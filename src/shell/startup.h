// The magazine's entry point: start-up, the main menu, shut-down.
#pragma once

namespace shell {

void RunMagazine();

}  // namespace shell

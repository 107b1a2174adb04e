// The magazine compiled for the browser, run under node with the headless frontend and the
// real file system, so that its runs can be set beside the native program's.
#include "frontend/run.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    return frontend::Run(argc, argv, shell::RunMagazine);
}

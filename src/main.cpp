// Orlek of the VyrN, issue #2.
#include "frontend/hosts.h"
#include "frontend/run.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    return frontend::Run(argc, argv, shell::RunMagazine, frontend::MakeWindowHost);
}

// Orlek of the VyrN, issue #2, in a web page. The data file is packaged with the page in
// /data; the magazine works in /magazine, which the page keeps in IndexedDB, so that the sound
// configuration and saved articles outlast a reload.
#include <unistd.h>

#include <cstdlib>

#include "frontend/hosts.h"
#include "frontend/run.h"
#include "pc/dos_files.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    if (chdir("/magazine") != 0) return 1;
    pc::dos::SetReadOnlyFolder("/data");
    int code = frontend::Run(argc, argv, shell::RunMagazine, frontend::MakeWebHost);
    // Once main has slept, the browser's runtime no longer sees what it returns.
    std::exit(code);
}

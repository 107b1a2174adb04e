// Orlek of the VyrN, issue #2.
#include "frontend/hosts.h"
#include "frontend/run.h"
#include "shell/startup.h"
#include "sound/library.h"

int main(int argc, char** argv) {
    // The sound card's detection asks the frontend whether an audio output can be opened.
    sound::SetAudioProbe([] {
        frontend::FrontendHost* host = frontend::ActiveHost();
        return host && host->AudioOutputAvailable();
    });
    return frontend::Run(argc, argv, shell::RunMagazine);
}

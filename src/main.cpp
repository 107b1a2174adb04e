// Orlek of the VyrN, issue #2.
#include <cstdio>

#include "content/datafile_format.h"
#include "frontend/audio_device.h"
#include "frontend/data_home.h"
#include "frontend/hosts.h"
#include "frontend/run.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    // The terminal frontend plays through the window's sound device when one opens.
    frontend::SetAudioOpener(frontend::OpenSoundOutput);
    // Started from a folder without the data file, an installed magazine works in its own
    // folder and says at the end where what it wrote went.
    std::optional<frontend::DataHome> home = frontend::FindDataHome(
        content::data_file_name, frontend::ProcessDataPlaces("orlek2", ORLEK_DATA_FROM_BIN));
    frontend::FolderListing before;
    if (home) {
        std::string error;
        if (!frontend::EnterDataHome(*home, error)) {
            std::fprintf(stderr, "orlek2: %s\n", error.c_str());
            return 1;
        }
        before = frontend::ListFolder(".");
    }
    int code = frontend::Run(argc, argv, shell::RunMagazine, frontend::MakeWindowHost);
    if (home) {
        std::string written = frontend::WrittenSince(before, frontend::ListFolder("."));
        if (!written.empty())
            std::printf("Saved in %s: %s\n", home->work_folder.c_str(), written.c_str());
    }
    return code;
}

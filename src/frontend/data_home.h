// Where a program finds its data file and where it keeps what it writes. The current
// directory comes first, as on DOS; then the installed data folder, from which the program
// works in its own folder under the XDG data home; then the folder of the executable, which
// works like a folder the program was started in.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace frontend {

// The candidate folders, apart from the current directory, and the XDG variables.
struct DataPlaces {
    std::string installed;      // e.g. /usr/share/orlek2
    std::string beside;         // the executable's folder
    std::string xdg_data_home;  // $XDG_DATA_HOME as set, or ""
    std::string home;           // $HOME, or ""
    std::string program = "orlek2";
};

struct DataHome {
    std::string data_folder;  // holds the data file
    std::string work_folder;  // the current directory of the run
};

// Nothing when the current directory holds `data_name` (the run stays where it is) or when
// no candidate does (the program makes its own complaint). A name matches without regard to
// case, as the program's file services do.
std::optional<DataHome> FindDataHome(std::string_view data_name, const DataPlaces& places);

// The places of this process: its executable's folder, the installed folder at
// `installed_from_bin` relative to it, and the environment.
DataPlaces ProcessDataPlaces(std::string_view program, std::string_view installed_from_bin);

// Makes the work folder (with its parents), turns the relative paths of ORLEK_SCRIPT,
// ORLEK_SHOTS and ORLEK_AUDIO into whole ones, enters it and lets the program read its data
// file from the data folder. False with a one-line reason when the folder cannot be made.
bool EnterDataHome(const DataHome& home, std::string& error);

// The regular files of a folder with their modification times in nanoseconds.
using FolderListing = std::map<std::string, long long>;
FolderListing ListFolder(const std::string& folder);
// The files of `after` that are new or changed since `before`, comma separated, or "".
std::string WrittenSince(const FolderListing& before, const FolderListing& after);

}  // namespace frontend

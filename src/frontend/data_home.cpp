/*
 * Chooses the folder that holds the data file and the folder to work in, then moves the process
 * there. ProcessDataPlaces collects candidates from the executable's path and the environment,
 * FindDataHome picks among them without changing anything, and EnterDataHome creates the work
 * folder, enters it and registers a separate data folder as read-only. Two folder listings, taken
 * at different times, give the names of the files written in between.
 */
#include "frontend/data_home.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "pc/dos_files.h"

namespace frontend {
namespace {

bool HoldsFile(const std::string& folder, std::string_view name) {
    bool found = false;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            // The match follows DOS naming, so the path below uses the entry's own spelling, not
            // `name`.
            if (!pc::dos::SameName(e->d_name, name)) continue;
            struct stat st;
            std::string path = folder + "/" + e->d_name;
            if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) found = true;
        }
        closedir(dir);
    }
    return found;
}

// XDG: a relative XDG_DATA_HOME is invalid and ignored.
std::string DataHomeBase(const DataPlaces& places) {
    if (!places.xdg_data_home.empty() && places.xdg_data_home[0] == '/')
        return places.xdg_data_home;
    if (!places.home.empty()) return places.home + "/.local/share";
    // An empty result means there is no place for the user's files, and FindDataHome then passes
    // over the installed folder.
    return "";
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string CurrentFolder() {
    std::string path(4096, '\0');
    if (!getcwd(path.data(), path.size())) return "";
    path.resize(std::strlen(path.c_str()));
    return path;
}

// mkdir -p; the folders made are the user's alone, as XDG asks.
bool MakeFolders(const std::string& path, std::string& error) {
    // Starts at 1 to skip a leading slash: "/a/b" is checked as "/a" and then as "/a/b".
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        std::string part = path.substr(0, at);
        struct stat st;
        if (stat(part.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            errno = ENOTDIR;
        } else if (mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) {
            // EEXIST covers a folder that appeared between the stat and the mkdir.
            continue;
        }
        error = "cannot make the folder " + part + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// With base "/work", the value "out" becomes "/work/out"; empty and absolute values stay as they
// are.
void MakeWhole(const char* name, const std::string& base) {
    std::string value = Env(name);
    if (!value.empty() && value[0] != '/') setenv(name, (base + "/" + value).c_str(), 1);
}

}  // namespace

std::optional<DataHome> FindDataHome(std::string_view data_name, const DataPlaces& places) {
    // A data file in the current folder has priority over the other places, and no result means
    // staying here.
    if (HoldsFile(".", data_name)) return std::nullopt;
    if (!places.installed.empty() && HoldsFile(places.installed, data_name)) {
        std::string base = DataHomeBase(places);
        if (!base.empty()) return DataHome{places.installed, base + "/" + places.program};
    }
    // Beside the executable, one folder serves for both reading and writing.
    if (!places.beside.empty() && HoldsFile(places.beside, data_name))
        return DataHome{places.beside, places.beside};
    return std::nullopt;
}

DataPlaces ProcessDataPlaces(std::string_view program, std::string_view installed_from_bin) {
    DataPlaces places;
    places.program = std::string(program);
    std::error_code failed;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failed);
    // If the link cannot be read, both folders stay empty and FindDataHome skips them.
    if (!failed) {
        places.beside = exe.parent_path().string();
        places.installed = (exe.parent_path() / installed_from_bin).lexically_normal().string();
    }
    places.xdg_data_home = Env("XDG_DATA_HOME");
    places.home = Env("HOME");
    // Without HOME (a service, env -i), the account's own home folder.
    if (places.home.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) places.home = pw->pw_dir;
    }
    return places;
}

bool EnterDataHome(const DataHome& home, std::string& error) {
    if (!MakeFolders(home.work_folder, error)) return false;
    // Taken before the chdir, since relative paths in these variables refer to the folder the
    // program was started in.
    std::string here = CurrentFolder();
    for (const char* name : {"ORLEK_SCRIPT", "ORLEK_SHOTS", "ORLEK_AUDIO"}) MakeWhole(name, here);
    if (chdir(home.work_folder.c_str()) != 0) {
        error = "cannot enter the folder " + home.work_folder + ": " + std::strerror(errno);
        return false;
    }
    if (home.data_folder != home.work_folder) pc::dos::SetReadOnlyFolder(home.data_folder);
    return true;
}

FolderListing ListFolder(const std::string& folder) {
    FolderListing files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            struct stat st;
            std::string path = folder + "/" + e->d_name;
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            // Kept in nanoseconds, so that two writes within one second can differ.
            files[e->d_name] = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        }
        closedir(dir);
    }
    return files;
}

// Compares by name and time: with A unchanged, B at another time and C new, the result names B and
// C. Deleted files are not listed.
std::string WrittenSince(const FolderListing& before, const FolderListing& after) {
    std::string names;
    for (const auto& [name, time] : after) {
        auto old = before.find(name);
        if (old != before.end() && old->second == time) continue;
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names;
}

}  // namespace frontend

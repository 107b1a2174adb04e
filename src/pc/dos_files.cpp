#include "pc/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <set>

#include "pc/process.h"

namespace pc::dos {
namespace {

struct Handle {
    int fd = -1;
    std::string name;
};

struct State {
    std::array<Handle, max_open_files> handles;
    std::set<std::string> temporary;
} state;

std::string read_only_folder;

// Only plain names in the current directory: anything with a path in it is not a file here.
bool PlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The name of the entry of `folder` that matches `name`, or "" when none does.
std::string FindEntry(std::string_view name, const std::string& folder = ".") {
    std::string found;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            if (SameName(e->d_name, name)) {
                found = e->d_name;
                if (found == name) break;  // an exact match wins over a case-folded one
            }
        }
        closedir(dir);
    }
    return found;
}

bool IsRegularFile(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A symbolic link planted under the name of a file the program writes would make it
// overwrite whatever the link points to; only a plain file of its own is written.
bool IsSymbolicLink(const std::string& name) {
    struct stat st;
    return lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int FromErrno() {
    switch (errno) {
        case ENOENT:
            return error::file_not_found;
        case ENOTDIR:
            return error::path_not_found;
        case EMFILE:
        case ENFILE:
            return error::too_many_open_files;
        default:
            return error::access_denied;
    }
}

Handle* Lookup(int handle) {
    if (handle < 0 || handle >= max_open_files || state.handles[handle].fd < 0) return nullptr;
    return &state.handles[handle];
}

int Allocate(int fd, const std::string& name, int& handle) {
    for (int i = 0; i < max_open_files; ++i) {
        if (state.handles[i].fd < 0) {
            state.handles[i] = {fd, name};
            handle = i;
            return error::none;
        }
    }
    ::close(fd);
    return error::too_many_open_files;
}

std::string Place(std::string_view op, std::string_view name) {
    return std::string(op) + " " + std::string(name);
}

std::string HandleName(int handle) {
    Handle* h = Lookup(handle);
    return h ? h->name : "file";
}

// The path of the file `name` reads from: the current directory's entry, else the read-only
// folder's; "" when neither holds one.
std::string ReadPath(std::string_view name) {
    std::string entry = FindEntry(name);
    if (entry.empty() && !read_only_folder.empty()) {
        entry = FindEntry(name, read_only_folder);
        if (!entry.empty()) entry = read_only_folder + "/" + entry;
    }
    return entry;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void SetReadOnlyFolder(std::string folder) {
    read_only_folder = std::move(folder);
}

bool Exists(std::string_view name) {
    if (!PlainName(name)) return false;
    std::string entry = ReadPath(name);
    return !entry.empty() && IsRegularFile(entry);
}

int Open(std::string_view name, int& handle) {
    if (!PlainName(name)) return error::path_not_found;
    std::string entry = ReadPath(name);
    if (entry.empty()) return error::file_not_found;
    if (!IsRegularFile(entry)) return error::access_denied;
    int fd = ::open(entry.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FromErrno();
    return Allocate(fd, entry, handle);
}

int Create(std::string_view name, int& handle) {
    if (!PlainName(name)) return error::path_not_found;
    // Re-creating a file whose name differs only in case truncates that file.
    std::string entry = FindEntry(name);
    if (entry.empty())
        entry = std::string(name);
    else if (IsSymbolicLink(entry) || !IsRegularFile(entry))
        return error::access_denied;
    // O_NOFOLLOW also refuses a link planted between the look-up and the open.
    int fd = ::open(entry.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return FromErrno();
    return Allocate(fd, entry, handle);
}

int Read(int handle, void* buffer, std::uint32_t count, std::uint32_t& done) {
    done = 0;
    Handle* h = Lookup(handle);
    if (!h) return error::file_not_open;
    auto* p = static_cast<std::uint8_t*>(buffer);
    while (done < count) {
        ssize_t n = ::read(h->fd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return error::disk_read;
        if (n == 0) break;
        done += std::uint32_t(n);
    }
    return error::none;
}

int Write(int handle, const void* buffer, std::uint32_t count, std::uint32_t& done) {
    done = 0;
    Handle* h = Lookup(handle);
    if (!h) return error::file_not_open;
    auto* p = static_cast<const std::uint8_t*>(buffer);
    while (done < count) {
        ssize_t n = ::write(h->fd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return error::disk_write;
        done += std::uint32_t(n);
    }
    return error::none;
}

int Seek(int handle, std::uint32_t position) {
    Handle* h = Lookup(handle);
    if (!h) return error::file_not_open;
    return ::lseek(h->fd, off_t(position), SEEK_SET) < 0 ? error::disk_read : error::none;
}

int Close(int handle) {
    Handle* h = Lookup(handle);
    if (!h) return error::file_not_open;
    int rc = ::close(h->fd);
    *h = Handle{};
    return rc == 0 ? error::none : error::disk_write;
}

int Delete(std::string_view name) {
    if (!PlainName(name)) return error::path_not_found;
    std::string entry = FindEntry(name);
    if (entry.empty()) return error::file_not_found;
    if (!IsRegularFile(entry)) return error::access_denied;
    if (::unlink(entry.c_str()) != 0) return FromErrno();
    state.temporary.erase(entry);
    return error::none;
}

int CheckedOpen(std::string_view name) {
    int handle = -1;
    if (int e = Open(name, handle)) process::RuntimeError(e, Place("open", name));
    return handle;
}

int CheckedCreate(std::string_view name) {
    int handle = -1;
    if (int e = Create(name, handle)) process::RuntimeError(e, Place("create", name));
    return handle;
}

void CheckedRead(int handle, void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    int e = Read(handle, buffer, count, done);
    if (!e && done < count) e = error::disk_read;
    if (e) process::RuntimeError(e, Place("read", HandleName(handle)));
}

void CheckedWrite(int handle, const void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    int e = Write(handle, buffer, count, done);
    if (!e && done < count) e = error::disk_write;
    if (e) process::RuntimeError(e, Place("write", HandleName(handle)));
}

void CheckedSeek(int handle, std::uint32_t position) {
    if (int e = Seek(handle, position)) process::RuntimeError(e, Place("seek", HandleName(handle)));
}

void CheckedClose(int handle) {
    std::string name = HandleName(handle);
    if (int e = Close(handle)) process::RuntimeError(e, Place("close", name));
}

void CheckedDelete(std::string_view name) {
    if (int e = Delete(name)) process::RuntimeError(e, Place("erase", name));
}

void MarkTemporary(std::string_view name) {
    std::string entry = FindEntry(name);
    state.temporary.insert(entry.empty() ? std::string(name) : entry);
}

void RemoveTemporaryFiles() {
    for (const auto& name : state.temporary) ::unlink(name.c_str());
    state.temporary.clear();
}

void Reset() {
    for (auto& h : state.handles)
        if (h.fd >= 0) ::close(h.fd);
    state = State{};
}

}  // namespace pc::dos

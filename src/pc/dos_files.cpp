/*
 * Maps DOS-style handles and case-blind names onto POSIX files. A name is first checked to be
 * plain, then looked for among the run's temporary files, then in the current directory and, for
 * reading only, in the read-only folder; what opens takes a slot in the handle table. Replacements
 * are written under a partial name that Close renames over the target. Paths that a crash handler
 * needs are kept in plain arrays, each guarded by an atomic flag that is set only after its path
 * is filled in. The Checked calls wrap the plain ones and turn an error number into a runtime
 * error.
 */
#include "pc/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pc/process.h"

namespace pc::dos {
namespace {

// A slot is free when fd is negative. The name is the directory entry's own spelling, used in
// error messages and as the target of Close's rename.
struct Handle {
    int fd = -1;
    std::string name;
    std::string partial;  // a replacement's temporary name, until Close puts it in place
};

struct State {
    std::array<Handle, max_open_files> handles;
} state;

// The temporary folder with the names in it, and the replacement being written, as plain
// bytes, so that a crash handler can remove them. One replacement at a time is written.
// Temporary names are a data file's 8.3 names: a few, and short.
constexpr int max_temporary_files = 16;
// Counts the terminating zero, so a name has at most 31 characters.
constexpr std::size_t max_temporary_name = 32;
char folder_path[PATH_MAX];
std::atomic<bool> folder_made{false};
char temporary_names[max_temporary_files][max_temporary_name];  // "" for a free slot
char partial_path[PATH_MAX];
std::atomic<bool> partial_open{false};
std::string read_only_folder;

// Only plain names in the current directory: anything with a path in it is not a file here.
bool PlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The name of the entry of `folder` that matches `name`, or "" when none does.
std::string FindEntry(std::string_view name, const std::string& folder = ".") {
    // Without an exact match, the last case-folded one that readdir lists is kept. A folder that
    // cannot be opened gives "" like one without the file.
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

// stat follows links, so a link to a regular file passes. That is enough for reading; Create and
// CreateReplacement ask IsSymbolicLink as well.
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

// Reads errno, so it must be called straight after the failing call, before another one can change
// it.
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

// Where the run's temporary folder is made: the one place that decides it.
std::string TemporaryBase() {
    const char* base = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset.
    return base && *base ? base : "/tmp";
}

// Does nothing once the folder exists. mkdtemp creates it and writes the unique name over the X's
// in pattern, which is why the path is copied only afterwards.
int MakeFolder() {
    if (folder_made) return error::none;
    std::string pattern = TemporaryBase() + "/orlek2-XXXXXX";
    if (pattern.size() >= sizeof folder_path || !mkdtemp(pattern.data())) return FromErrno();
    std::memcpy(folder_path, pattern.c_str(), pattern.size() + 1);
    folder_made = true;
    return error::none;
}

// The slot of the temporary file that `name` names, or nullptr.
char* TemporaryEntry(std::string_view name) {
    // Returns the slot itself, not a copy, so that Delete can clear it and CreateTemporary can
    // reuse it.
    for (char* t : temporary_names)
        if (*t && SameName(t, name)) return t;
    return nullptr;
}

std::string TemporaryPath(std::string_view entry) {
    return std::string(folder_path) + "/" + std::string(entry);
}

// Safe in a signal handler.
void RemoveFromFolder(const char* entry) {
    // Built on the stack with plain copies, since a signal handler must not allocate. The size
    // covers the longest folder path, the slash and the longest entry.
    char path[PATH_MAX + max_temporary_name];
    std::size_t at = std::strlen(folder_path);
    std::memcpy(path, folder_path, at);
    path[at++] = '/';
    std::memcpy(path + at, entry, std::strlen(entry) + 1);
    ::unlink(path);
}

Handle* Lookup(int handle) {
    if (handle < 0 || handle >= max_open_files || state.handles[handle].fd < 0) return nullptr;
    return &state.handles[handle];
}

// Takes over fd: it goes into the lowest free slot or, when all 15 are in use, is closed here.
// Callers must not close it after a failure.
int Allocate(int fd, const std::string& name, int& handle) {
    for (int i = 0; i < max_open_files; ++i) {
        if (state.handles[i].fd < 0) {
            state.handles[i] = {fd, name, {}};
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

// Falls back to "file" for a handle that is not open, so that an error message still has something
// to name.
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
    // Lengths are compared first, so b is never read past its end. The casts matter because
    // tolower is undefined for negative char values.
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
    // Temporary names come first here and in Open and Delete, so they hide a file of the same name
    // in the current directory.
    if (const char* t = TemporaryEntry(name)) return IsRegularFile(TemporaryPath(t));
    std::string entry = ReadPath(name);
    return !entry.empty() && IsRegularFile(entry);
}

int Open(std::string_view name, int& handle) {
    if (!PlainName(name)) return error::path_not_found;
    if (const char* t = TemporaryEntry(name)) {
        int fd = ::open(TemporaryPath(t).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return FromErrno();
        return Allocate(fd, t, handle);
    }
    std::string entry = ReadPath(name);
    if (entry.empty()) return error::file_not_found;
    // Keeps out directories, which open would accept for reading.
    if (!IsRegularFile(entry)) return error::access_denied;
    int fd = ::open(entry.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FromErrno();
    return Allocate(fd, entry, handle);
}

// Looks only in the current directory. A file found just in the read-only folder is therefore made
// anew here, and later reads find the new one first.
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

int CreateTemporary(std::string_view name, int& handle) {
    if (!PlainName(name)) return error::path_not_found;
    if (name.size() >= max_temporary_name) return error::path_not_found;
    // A name already in use keeps its slot and is truncated; otherwise the first free slot is
    // taken. With 16 other names alive there is none, and the call fails.
    char* slot = TemporaryEntry(name);
    for (char* t : temporary_names)
        if (!slot && !*t) slot = t;
    if (!slot) return error::too_many_open_files;
    if (int e = MakeFolder()) return e;
    // An existing file keeps its first spelling, because the host's file system may tell "A.DAT"
    // from "a.dat".
    std::string entry = *slot ? std::string(slot) : std::string(name);
    int fd = ::open(TemporaryPath(entry).c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return FromErrno();
    // Recorded only once the file exists, so a failed open leaves a free slot free.
    std::memcpy(slot, entry.c_str(), entry.size() + 1);
    return Allocate(fd, entry, handle);
}

int CreateReplacement(std::string_view name, int& handle) {
    if (!PlainName(name)) return error::path_not_found;
    std::string entry = FindEntry(name);
    // Filled in only when the old file exists; its mode is used further down.
    struct stat old {};
    bool exists = !entry.empty();
    if (!exists)
        entry = std::string(name);
    else if (IsSymbolicLink(entry) || !IsRegularFile(entry) || stat(entry.c_str(), &old) != 0)
        return error::access_denied;
    // A name no reader picks, beside the file it replaces, so that the rename stays on its disk.
    static unsigned serial = 0;
    std::string partial;
    int fd = -1;
    // O_EXCL makes open fail on a name already taken, and the next serial is then tried, up to 100
    // times. For DATA.DAT in process 1234 the first name is ".DATA.DAT.1234-1". Errors other than
    // a taken name end the search at once.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        partial = "." + entry + "." + std::to_string(getpid()) + "-" + std::to_string(++serial);
        if (partial.size() >= sizeof partial_path) return error::path_not_found;
        fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0 && errno != EEXIST) return FromErrno();
    }
    if (fd < 0) return error::access_denied;
    // The new file takes over the old one's permission bits, which the rename would otherwise
    // lose.
    if (exists) fchmod(fd, old.st_mode & 07777);
    // Allocate has already closed fd when it fails, so only the partial file is left to remove.
    if (int e = Allocate(fd, entry, handle)) {
        ::unlink(partial.c_str());
        return e;
    }
    // Marks the handle as a replacement; Close and Abandon choose their path by this field.
    state.handles[handle].partial = partial;
    std::memcpy(partial_path, partial.c_str(), partial.size() + 1);
    partial_open = true;
    return error::none;
}

// Closes without putting anything in place: a replacement's partial file is removed and the old
// file stays. For an ordinary handle it is a plain close that reports no error, and an unopened
// one is ignored.
void Abandon(int handle) {
    Handle* h = Lookup(handle);
    if (!h) return;
    ::close(h->fd);
    if (!h->partial.empty()) {
        ::unlink(h->partial.c_str());
        partial_open = false;
    }
    *h = Handle{};
}

// Repeats until count bytes are in, because one read may return fewer. The end of the file is not
// an error here: asking for 100 bytes with 60 left gives none and done = 60, which CheckedRead
// turns into error 100.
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
        // A write that makes no progress counts as a failure too, which keeps the loop from
        // running forever. done still tells how much went out.
        if (n <= 0) return error::disk_write;
        done += std::uint32_t(n);
    }
    return error::none;
}

// Positions count from the start of the file. lseek allows one beyond the end, and a read there
// finds nothing.
int Seek(int handle, std::uint32_t position) {
    Handle* h = Lookup(handle);
    if (!h) return error::file_not_open;
    return ::lseek(h->fd, off_t(position), SEEK_SET) < 0 ? error::disk_read : error::none;
}

int Close(int handle) {
    Handle* h = Lookup(handle);
    if (!h) return error::file_not_open;
    if (h->partial.empty()) {
        int rc = ::close(h->fd);
        *h = Handle{};
        return rc == 0 ? error::none : error::disk_write;
    }
    // On the disk before it takes the old file's place, so that no crash leaves an empty one.
    int e = fsync(h->fd) == 0 && ::close(h->fd) == 0 ? error::none : error::disk_write;
    // rename swaps the new file in as one step. If the sync, the close or the rename fails, the
    // partial file is removed and the old one remains.
    if (e != error::none || ::rename(h->partial.c_str(), h->name.c_str()) != 0) {
        if (e == error::none) e = FromErrno();
        ::unlink(h->partial.c_str());
    }
    // Cleared only after the rename or removal, so until then a crash handler can still find the
    // partial file.
    partial_open = false;
    *h = Handle{};
    return e;
}

int Delete(std::string_view name) {
    if (!PlainName(name)) return error::path_not_found;
    if (char* t = TemporaryEntry(name)) {
        // The slot is cleared only after the file is gone; on failure the name stays known for the
        // final clean-up.
        if (::unlink(TemporaryPath(t).c_str()) != 0) return FromErrno();
        *t = '\0';
        return error::none;
    }
    // The read-only folder is not searched, so a file found only there gives file_not_found.
    std::string entry = FindEntry(name);
    if (entry.empty()) return error::file_not_found;
    if (!IsRegularFile(entry)) return error::access_denied;
    if (::unlink(entry.c_str()) != 0) return FromErrno();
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

int CheckedCreateReplacement(std::string_view name) {
    int handle = -1;
    if (int e = CreateReplacement(name, handle)) process::RuntimeError(e, Place("create", name));
    return handle;
}

int CheckedCreateTemporary(std::string_view name) {
    int handle = -1;
    if (int e = CreateTemporary(name, handle)) process::RuntimeError(e, Place("create", name));
    return handle;
}

void CheckedRead(int handle, void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    int e = Read(handle, buffer, count, done);
    // Here the caller needs all of count, so reaching the end of the file early is an error.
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
    // Copied first, because Close empties the slot that holds the name.
    std::string name = HandleName(handle);
    if (int e = Close(handle)) process::RuntimeError(e, Place("close", name));
}

void CheckedDelete(std::string_view name) {
    if (int e = Delete(name)) process::RuntimeError(e, Place("erase", name));
}

std::string TemporaryFolder() {
    return folder_made ? folder_path : "";
}

void RemoveTemporaryFiles() {
    RemoveTemporaryFilesNow();
}

void RemoveTemporaryFilesNow() {
    // exchange reads and clears the flag in one step, so a second call, even from a handler that
    // interrupts this one, does not repeat the removal.
    if (partial_open.exchange(false)) ::unlink(partial_path);
    for (char* t : temporary_names) {
        if (*t && folder_made) RemoveFromFolder(t);
        *t = '\0';
    }
    // Comes last, as rmdir removes only an empty folder.
    if (folder_made.exchange(false)) ::rmdir(folder_path);
}

void Reset() {
    // Runs before the table is cleared, which would otherwise lose the open descriptors.
    for (int i = 0; i < max_open_files; ++i) Abandon(i);  // a replacement never completed
    RemoveTemporaryFiles();
    state = State{};
}

}  // namespace pc::dos

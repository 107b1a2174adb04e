/*
 * Saves screen shots in two ways. WriteShot collects picture, text and raw memory first, writes
 * each to a hidden part file and renames them once all are written. Meanwhile parts_in_progress
 * holds the part names, so that the crash cleanup can remove them. WriteNumberedShot writes
 * straight to the final names and takes its first file back if the second fails.
 */
#include "frontend/shot.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/exit_signals.h"
#include "pc/terminal.h"
#include "pc/vga.h"
#include "pc/vga_dac.h"

namespace frontend {

namespace {

// Flushing here brings out a full disk that fwrite's buffering would hide. The file is closed even
// after a failure, and the earlier errno is put back if closing left none. A partly written file
// stays for the caller to remove.
bool WriteFile(const std::string& path, const void* bytes, std::size_t size) {
    std::FILE* f = CreateOutputFile(path);
    if (!f) return false;
    bool ok = std::fwrite(bytes, 1, size, f) == size && std::fflush(f) == 0;
    int e = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok && errno == 0) errno = e;
    return ok;
}

// Why a finished file could not take `path`: a folder or a planted link stands there.
int Obstacle(const std::string& path) {
    struct stat st;
    // lstat sees a link itself, where stat would follow it. A path that cannot be examined counts
    // as free.
    if (lstat(path.c_str(), &st) != 0) return 0;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (S_ISLNK(st.st_mode)) return ELOOP;
    return 0;
}

// The parts of the shot being written, as plain bytes, for a crash to remove.
constexpr int max_parts = 3;
// Fixed arrays, so the crash cleanup needs no allocation. An empty string marks a free slot, and
// three slots match the at most three files of a shot.
char parts_in_progress[max_parts][PATH_MAX];

void RemovePartsNow() {
    for (char* part : parts_in_progress) {
        if (*part) ::unlink(part);
        *part = '\0';
    }
}

// `i` must be below max_parts. The copy includes the closing zero that RemovePartsNow relies on.
void NotePart(int i, const std::string& part) {
    if (part.size() >= PATH_MAX) return;
    std::memcpy(parts_in_progress[i], part.c_str(), part.size() + 1);
    exit_signals::AddCrashCleanup(RemovePartsNow);
}

void ForgetParts() {
    exit_signals::RemoveCrashCleanup(RemovePartsNow);
    for (char* part : parts_in_progress) *part = '\0';
}

// "shots/a.png" becomes "shots/.a.png.part". Staying in the same folder keeps the later rename
// within one file system. Without a slash, npos + 1 wraps to 0 and the whole name is used.
std::string PartName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".part";
}

}  // namespace

Image FourByThree(const Image& native) {
    Image out;
    out.width = shot_4x3_width;
    out.height = shot_4x3_height;
    out.pixels.resize(std::size_t(out.width) * out.height);
    ScaleNearest(native, out.width, out.height, reinterpret_cast<std::uint8_t*>(out.pixels.data()),
                 out.width * 4);
    return out;
}

// Only EEXIST moves on to the next number; another error ends the search at once. When all 9999
// numbers are taken, `failed` holds the last name tried and errno is still EEXIST.
bool WriteNumberedShot(const std::string& folder, const std::string& prefix, const Image& native,
                       std::string& failed) {
    std::string base = (folder.empty() ? std::string(".") : folder) + "/" + prefix + "-";
    char number[8];
    for (int i = 1; i < 10000; ++i) {
        std::snprintf(number, sizeof number, "%04d", i);
        // The native file claims the number; a 4:3 one left from an earlier run is replaced.
        failed = base + number + ".png";
        if (WritePng(failed, native, Existing::keep)) {
            std::string first = failed;
            failed = base + number + "-4x3.png";
            if (WritePng(failed, FourByThree(native))) return true;
            // unlink may overwrite errno, which the caller needs for its message.
            int e = errno;
            ::unlink(first.c_str());  // both or neither
            errno = e;
            return false;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

std::string TextRows() {
    std::string out;
    const std::uint8_t* text = pc::vga::TextMemory();
    // As many as the letters' height gives the screen: 50 of 8-line letters.
    for (int row = 0; row < pc::vga::TextRows(pc::vga::Display()); ++row) {
        // Each cell takes two bytes, and only the first, the character, is used; hence the factor
        // 2.
        for (int col = 0; col < 80; ++col)
            out += pc::terminal::Cp437ToUtf8(text[(row * pc::vga::text_columns + col) * 2]);
        out += '\n';
    }
    return out;
}

bool WriteShot(const std::string& folder, const std::string& name, std::int64_t now_us) {
    std::string base = (folder.empty() ? std::string(".") : folder) + "/" + name;
    Image image;
    RenderFrame(now_us, image);
    std::string rows;
    if (pc::vga::Display().mode == pc::vga::Mode::text80x25) rows = TextRows();
    std::string screen(reinterpret_cast<const char*>(pc::vga::TextMemory()),
                       pc::vga::text_screen_bytes);
    screen.append(reinterpret_cast<const char*>(pc::dac::Registers().data()), 768);

    // Each file goes to a name of its own first; only a whole shot takes the names, so that a
    // full disk leaves nothing half written.
    std::vector<std::string> paths = {base + ".png", base + ".screen"};
    if (!rows.empty()) paths.push_back(base + ".txt");
    std::vector<std::string> parts;
    // Removes the part files made so far before it reports. The error comes in as a value because
    // unlink can change errno.
    auto fail = [&](const std::string& path, int error) {
        for (const std::string& part : parts) ::unlink(part.c_str());
        ForgetParts();
        ReportOutputFailure("shot " + path, error);
        return false;
    };
    // All targets are checked before anything is written.
    for (const std::string& path : paths)
        if (int e = Obstacle(path)) return fail(path, e);
    for (const std::string& path : paths) {
        std::string part = PartName(path);
        // Noted before the file exists, so a crash during the write still finds the name.
        NotePart(int(parts.size()), part);
        // Cleared so that an old error is not taken for this one; a failure that sets no errno is
        // reported as EIO.
        errno = 0;
        bool ok = path.ends_with(".png")      ? WritePng(part, image)
                  : path.ends_with(".screen") ? WriteFile(part, screen.data(), screen.size())
                                              : WriteFile(part, rows.data(), rows.size());
        int e = errno ? errno : EIO;
        struct stat st;
        // Listed even when the write failed, so that fail() removes the partial file too.
        if (lstat(part.c_str(), &st) == 0 && S_ISREG(st.st_mode)) parts.push_back(part);
        if (!ok) return fail(path, e);
    }
    // parts[i] belongs to paths[i], as both were filled in the same order.
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (::rename(parts[i].c_str(), paths[i].c_str()) != 0) return fail(paths[i], errno);
    ForgetParts();
    return true;
}

}  // namespace frontend

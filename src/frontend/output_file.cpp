/*
 * Opens output files through POSIX flags that stdio modes lack, and keeps the failure flag and
 * program name that reports share.
 */
#include "frontend/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace frontend {
namespace {

bool output_failed = false;
std::string program_name = "orlek2";

}  // namespace

std::FILE* CreateOutputFile(const std::string& path, Existing existing) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    // With `keep`, an existing file makes the open fail; with `replace` it is emptied at once,
    // before anything is written.
    flags |= existing == Existing::keep ? O_EXCL : O_TRUNC;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    // A failed fdopen leaves the descriptor open, so it is closed here.
    if (!f) ::close(fd);
    return f;
}

void ReportOutputFailure(const std::string& what, int error) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program_name.c_str(), what.c_str(),
                 std::strerror(error));
    output_failed = true;
}

bool AnOutputFailed() {
    return output_failed;
}

void StartOutputReports(const std::string& program) {
    output_failed = false;
    program_name = program;
}

}  // namespace frontend

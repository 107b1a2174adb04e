#include "frontend/output_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace frontend {

std::FILE* CreateOutputFile(const std::string& path, Existing existing) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    flags |= existing == Existing::keep ? O_EXCL : O_TRUNC;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) ::close(fd);
    return f;
}

}  // namespace frontend

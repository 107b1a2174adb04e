// The one temporary folder of the tests: made fresh (a failure to make it fails the test
// loudly), optionally the current directory while it lives, and removed with everything in
// it, even files a test made read-only.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testing_support {

class TempDir {
public:
    enum Use { enter, stay };
    explicit TempDir(Use use = enter) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orlek-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        path_ = pattern;
        if (use == enter) {
            old_ = std::filesystem::current_path();
            std::filesystem::current_path(path_);
        }
    }
    ~TempDir() {
        std::error_code ignored;
        if (!old_.empty()) std::filesystem::current_path(old_, ignored);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path old_, path_;
};

}  // namespace testing_support

// Running orlek-view from a test and reading what it wrote: its exit code and output, the
// files it made, and its PNGs as RGBA pixels.
#pragma once

#include <png.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

struct Result {
    int code;
    std::string output;  // stdout and stderr
};

// Runs orlek-view with `args` (shell words) and `env` (assignments put before it).
inline Result View(const std::string& args, const std::string& env = "") {
    std::string cmd = env + " " + std::string(ORLEK_BINARY_DIR) + "/orlek-view " + args + " 2>&1";
    std::FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

inline std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Png {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* At(int x, int y) const { return &rgba[std::size_t(y * width + x) * 4]; }
    const std::uint8_t* Line(int y) const { return At(0, y); }
};

// The PNG at `path` as RGBA; empty (width 0) when it cannot be read whole.
inline Png ReadPng(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Png out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return Png{};
    out.width = int(image.width);
    out.height = int(image.height);
    return out;
}

}  // namespace testing_support

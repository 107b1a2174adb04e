#include "viewer/output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontend/output_file.h"
#include "frontend/render.h"
#include "frontend/shot.h"
#include "pc/terminal.h"
#include "pc/timer.h"
#include "pc/vga.h"

namespace viewer {
namespace {

constexpr const char* work_suffix = ".orlek-view-part";
constexpr int glyph_height = 16;
// Character blink shows the text in the first 16 frames of every 32.
constexpr int blink_period_frames = 32;

}  // namespace

bool PendingOutput::Reserve(const std::string& path, std::string& why) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        why = "is a directory";
        return false;
    }
    path_ = path;
    work_ = path + work_suffix;
    std::FILE* f = frontend::CreateOutputFile(work_);
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    std::fclose(f);
    reserved_ = true;
    return true;
}

bool PendingOutput::Commit(std::string& why) {
    if (std::rename(work_.c_str(), path_.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    reserved_ = false;
    return true;
}

PendingOutput::~PendingOutput() {
    if (reserved_) unlink(work_.c_str());
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = frontend::CreateOutputFile(path);
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::string PictureText(const Picture& picture, bool rom_font) {
    std::string out;
    for (int r = 0; r < picture.Rows(); ++r) {
        const std::uint8_t* row = &picture.cells[std::size_t(r) * row_bytes];
        int end = columns;
        while (end > 0 && (row[2 * (end - 1)] == ' ' || row[2 * (end - 1)] == 0)) --end;
        for (int c = 0; c < end; ++c) {
            std::uint8_t ch = row[2 * c] == 0 ? ' ' : row[2 * c];
            out += rom_font ? pc::terminal::Cp866ToUtf8(ch) : pc::terminal::Cp437ToUtf8(ch);
        }
        out += '\n';
    }
    return out;
}

bool WritePicturePng(const std::string& path, const Picture& picture) {
    std::int64_t frame = pc::vga::FrameAt(pc::timer::NowUs());
    std::int64_t shown = (frame / blink_period_frames + 1) * blink_period_frames + 1;
    std::int64_t at = pc::vga::FrameStartUs(shown) + 100;
    frontend::Image page, whole;
    for (int top = 0; top < picture.Rows(); top += screen_rows) {
        ShowRows(picture, top);
        frontend::RenderFrame(at, page);
        if (whole.width == 0) {
            whole.width = page.width;
            whole.height = picture.Rows() * glyph_height;
            whole.pixels.resize(std::size_t(whole.width) * whole.height);
        }
        int rows = std::min(screen_rows, picture.Rows() - top);
        std::memcpy(&whole.pixels[std::size_t(top) * glyph_height * whole.width],
                    page.pixels.data(),
                    std::size_t(rows) * glyph_height * whole.width * sizeof(std::uint32_t));
    }
    return frontend::WritePng(path, whole);
}

}  // namespace viewer

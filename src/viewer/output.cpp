#include "viewer/output.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontend/output_file.h"
#include "frontend/render.h"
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

// Written a page of 25 rows at a time, so that a tall picture needs no more memory than a
// screen's worth of pixels.
bool WritePicturePng(const std::string& path, const Picture& picture) {
    std::int64_t frame = pc::vga::FrameAt(pc::timer::NowUs());
    std::int64_t shown = (frame / blink_period_frames + 1) * blink_period_frames + 1;
    const std::int64_t at = pc::vga::FrameStartUs(shown) + 100;
    frontend::Image page;
    ShowRows(picture, 0);
    frontend::RenderFrame(at, page);

    std::FILE* f = frontend::CreateOutputFile(path);
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // libpng refuses more than a million lines unless told otherwise; a long scroll has more.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(png, info, png_uint_32(page.width), png_uint_32(picture.Rows() * glyph_height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int top = 0; top < picture.Rows(); top += screen_rows) {
        if (top > 0) {
            ShowRows(picture, top);
            frontend::RenderFrame(at, page);
        }
        int lines = std::min(screen_rows, picture.Rows() - top) * glyph_height;
        for (int y = 0; y < lines; ++y)
            png_write_row(
                png, reinterpret_cast<png_const_bytep>(&page.pixels[std::size_t(y) * page.width]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace viewer

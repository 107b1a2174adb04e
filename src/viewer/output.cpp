#include "viewer/output.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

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

namespace {

bool Failed(std::string& why) {
    why = errno ? std::strerror(errno) : "cannot be written";
    return false;
}

}  // namespace

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& why) {
    errno = 0;
    std::FILE* f = frontend::CreateOutputFile(path);
    if (!f) return Failed(why);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    int saved = errno;
    if (std::fclose(f) != 0 || !ok) {
        if (!ok) errno = saved;
        return Failed(why);
    }
    return true;
}

std::vector<std::uint8_t> CanvasBin(const Canvas& canvas) {
    std::vector<std::uint8_t> out;
    out.reserve(canvas.cells.size() * 2);
    for (const Cell& c : canvas.cells) {
        out.push_back(c.ch);
        out.push_back(c.attr);
    }
    return out;
}

std::string CanvasText(const Canvas& canvas, bool cp866) {
    std::string out;
    for (int r = 0; r < canvas.Rows(); ++r) {
        const Cell* row = &canvas.cells[std::size_t(r) * std::size_t(canvas.width)];
        int end = canvas.width;
        while (end > 0 && (row[end - 1].ch == ' ' || row[end - 1].ch == 0)) --end;
        for (int c = 0; c < end; ++c) {
            std::uint8_t ch = row[c].ch == 0 ? ' ' : row[c].ch;
            out += cp866 ? pc::terminal::Cp866ToUtf8(ch) : pc::terminal::Cp437ToUtf8(ch);
        }
        out += '\n';
    }
    return out;
}

// Written a page of 25 rows at a time, so that a tall picture needs no more memory than a
// screen's worth of pixels.
std::int64_t VisibleFrameUs() {
    std::int64_t frame = pc::vga::FrameAt(pc::timer::NowUs());
    std::int64_t shown = (frame / blink_period_frames + 1) * blink_period_frames + 1;
    return pc::vga::FrameStartUs(shown) + 100;
}

bool WriteCanvasPng(const std::string& path, const Canvas& canvas, int scale, std::string& why) {
    const std::int64_t at = VisibleFrameUs();
    frontend::Image page;
    ShowRows(canvas, 0);
    frontend::RenderFrame(at, page);

    errno = 0;
    std::FILE* f = frontend::CreateOutputFile(path);
    if (!f) return Failed(why);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        int saved = errno;
        std::fclose(f);
        errno = saved;
        return Failed(why);
    }
    png_init_io(png, f);
    // libpng refuses more than a million lines unless told otherwise; a long scroll has more.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(png, info, png_uint_32(page.width * scale),
                 png_uint_32(canvas.Rows() * glyph_height * scale), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int top = 0; top < canvas.Rows(); top += screen_rows) {
        if (top > 0) {
            ShowRows(canvas, top);
            frontend::RenderFrame(at, page);
        }
        int lines = std::min(screen_rows, canvas.Rows() - top) * glyph_height;
        std::vector<std::uint32_t> line(std::size_t(page.width * scale));
        for (int y = 0; y < lines; ++y) {
            const std::uint32_t* from = &page.pixels[std::size_t(y) * std::size_t(page.width)];
            for (std::size_t x = 0; x < line.size(); ++x) line[x] = from[x / std::size_t(scale)];
            for (int k = 0; k < scale; ++k)
                png_write_row(png, reinterpret_cast<png_const_bytep>(line.data()));
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    bool flushed = std::fflush(f) == 0;
    int saved = errno;
    if (std::fclose(f) != 0 || !flushed) {
        if (!flushed) errno = saved;
        return Failed(why);
    }
    return true;
}

}  // namespace viewer

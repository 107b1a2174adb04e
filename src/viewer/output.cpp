#include "viewer/output.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/output_file.h"
#include "pc/terminal.h"

namespace viewer {
namespace {

constexpr const char* work_suffix = ".orlek-view-part";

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
bool WriteCanvasPng(const std::string& path, const Canvas& canvas, const DrawSettings& settings,
                    std::string& why, const std::function<void(int row)>& at_row) {
    const Look look = LookOf(canvas, settings);
    // Sixteen colours or fewer take four bits a pixel.
    const bool nibbles = look.indexed && look.colours.size() <= 16;
    errno = 0;
    std::FILE* f = frontend::CreateOutputFile(path);
    if (!f) return Failed(why);
    // libpng's own messages would be a second line; errno says why the write failed.
    png_structp png = png_create_write_struct(
        PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
        [](png_structp, png_const_charp) {});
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
    const int height = canvas.Rows() * LinesPerRow(look);
    png_set_IHDR(png, info, png_uint_32(look.pixel_width), png_uint_32(height), nibbles ? 4 : 8,
                 look.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const Rgb& c : look.colours) palette.push_back({c.r, c.g, c.b});
    if (look.indexed) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    // Small pictures are squeezed hard; large ones, where deflating costs more than drawing,
    // a little less.
    constexpr std::int64_t large_pixels = std::int64_t(1) << 23;
    png_set_compression_level(png, std::int64_t(look.pixel_width) * height > large_pixels ? 3 : 8);
    png_set_compression_mem_level(png, 9);
    png_write_info(png, info);
    if (nibbles) png_set_packing(png);
    // A band of rows at a time, so that a tall picture needs little memory.
    for (int top = 0; top < canvas.Rows(); top += screen_rows) {
        if (at_row) at_row(top);
        Pixels band = DrawRows(canvas, look, top, std::min(screen_rows, canvas.Rows() - top));
        const std::size_t line = std::size_t(band.width) * std::size_t(band.BytesPerPixel());
        for (int y = 0; y < band.height; ++y) png_write_row(png, &band.data[std::size_t(y) * line]);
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

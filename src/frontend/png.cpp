// PNG files through libpng; the web build, which has no libpng, brings its own writer.
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "frontend/shot.h"

namespace frontend {
namespace {

// A failed write is reported by the caller, with the reason, in one line: libpng says nothing.
[[noreturn]] void Fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void Ignore(png_structp, png_const_charp) {}

}  // namespace

bool WritePng(const std::string& path, const Image& image, Existing existing) {
    std::FILE* f = CreateOutputFile(path, existing);
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        int e = errno;
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        ::unlink(path.c_str());  // half a picture is none
        errno = e;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&image.pixels[y * image.width]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) == 0) return true;
    int e = errno;
    ::unlink(path.c_str());
    errno = e;
    return false;
}

}  // namespace frontend

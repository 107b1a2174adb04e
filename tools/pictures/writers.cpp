#include "writers.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "common/png_writer.h"

namespace pictures {

bool write_gif(const std::string& path, const Indexed& picture, bool interlaced) {
    int error = 0;
    // Opened here rather than by giflib, which would make the file readable by its owner only.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    GifFileType* gif = EGifOpenFileHandle(fd, &error);
    if (!gif) {
        close(fd);
        return false;
    }
    GifColorType colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = {picture.palette[i].r, picture.palette[i].g, picture.palette[i].b};
    ColorMapObject* map = GifMakeMapObject(256, colors);
    bool ok =
        EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map) == GIF_OK &&
        EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, interlaced, nullptr) == GIF_OK;
    // giflib writes lines in the order given, so an interlaced picture is fed in pass order:
    // rows 0, 8, 16, ..., then 4, 12, ..., then 2, 6, ..., then the odd rows.
    std::vector<int> order;
    if (interlaced) {
        const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int p = 0; p < 4; ++p)
            for (int y = start[p]; y < picture.height; y += step[p]) order.push_back(y);
    } else {
        for (int y = 0; y < picture.height; ++y) order.push_back(y);
    }
    for (int y : order) {
        if (!ok) break;
        auto* row = const_cast<GifPixelType*>(&picture.pixels[std::size_t(y) * picture.width]);
        ok = EGifPutLine(gif, row, picture.width) == GIF_OK;
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

namespace {

void put16(std::vector<std::uint8_t>& out, std::size_t at, int v) {
    out[at] = std::uint8_t(v & 255);
    out[at + 1] = std::uint8_t(v >> 8);
}

// One row as PCX runs. A byte with both top bits set would read as a run marker, so it is
// always written as a run, even of length one; runs stop at 63, the most six bits can count.
void encode_row(const std::uint8_t* row, int width, std::vector<std::uint8_t>& out) {
    for (int x = 0; x < width;) {
        int n = 1;
        while (x + n < width && n < 63 && row[x + n] == row[x]) ++n;
        if (n > 1 || row[x] >= 0xC0) out.push_back(std::uint8_t(0xC0 | n));
        out.push_back(row[x]);
        x += n;
    }
}

}  // namespace

bool write_pcx(const std::string& path, const Indexed& picture) {
    std::vector<std::uint8_t> out(128, 0);
    out[0] = 10;  // manufacturer: ZSoft
    out[1] = 5;   // version 3.0 and later, with a 256-colour palette at the end
    out[2] = 1;   // run-length encoding
    out[3] = 8;   // bits per pixel and plane
    put16(out, 4, 0);
    put16(out, 6, 0);
    put16(out, 8, picture.width - 1);
    put16(out, 10, picture.height - 1);
    put16(out, 12, 72);  // resolution in dots per inch, informative only
    put16(out, 14, 72);
    out[65] = 1;  // one colour plane
    put16(out, 66, picture.width);
    put16(out, 68, 1);  // palette type: colour
    for (int y = 0; y < picture.height; ++y)
        encode_row(&picture.pixels[std::size_t(y) * picture.width], picture.width, out);
    out.push_back(12);
    for (const Rgb8& c : picture.palette) out.insert(out.end(), {c.r, c.g, c.b});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

bool write_png(const std::string& path, const Indexed& picture, int scale) {
    const int w = picture.width * scale, h = picture.height * scale;
    std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb8& c =
                picture.palette[picture.pixels[std::size_t(y / scale) * picture.width + x / scale]];
            std::uint8_t* p = &rgb[(std::size_t(y) * w + x) * 3];
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    return tools::WritePngRgb(path, w, h, rgb.data());
}

}  // namespace pictures

#include "viewer/output.h"

#include <limits.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/exit_signals.h"
#include "frontend/output_file.h"
#include "viewer/fonts.h"

namespace viewer {
namespace {

constexpr const char* work_suffix = ".orlek-view-part";

// The parts being written, as plain bytes, for a crash to remove: a crash cannot unwind to
// the destructors. A slot is in use while its first byte is set; that byte is written last and
// cleared first, so that a crash in between never sees half a name.
constexpr int max_parts = 8;
char parts_in_progress[max_parts][PATH_MAX];

void RemovePartsNow() {
    for (char* part : parts_in_progress)
        if (*part) ::unlink(part);
}

void NotePart(const std::string& work) {
    if (work.empty() || work.size() >= PATH_MAX) return;
    for (char* part : parts_in_progress) {
        if (*part) continue;
        std::memcpy(part + 1, work.c_str() + 1, work.size());
        std::atomic_signal_fence(std::memory_order_seq_cst);
        part[0] = work[0];
        frontend::exit_signals::AddCrashCleanup(RemovePartsNow);
        return;
    }
}

void ForgetPart(const std::string& work) {
    for (char* part : parts_in_progress) {
        if (!*part || work != part) continue;
        part[0] = '\0';
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
}

}  // namespace

bool PendingOutput::Reserve(const std::string& path, std::string& why) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        why = "is a directory";
        return false;
    }
    path_ = path;
    work_ = path + work_suffix;
    // Noted before it exists, so that no moment leaves a part a crash would not remove.
    NotePart(work_);
    std::FILE* f = frontend::CreateOutputFile(work_);
    if (!f) {
        why = std::strerror(errno);
        ForgetPart(work_);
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
    ForgetPart(work_);
    return true;
}

PendingOutput::~PendingOutput() {
    if (!reserved_) return;
    unlink(work_.c_str());
    ForgetPart(work_);
}

namespace {

bool Failed(std::string& why) {
    why = errno ? std::strerror(errno) : "cannot be written";
    return false;
}

}  // namespace

namespace {

bool WriteAll(const std::string& path, const void* bytes, std::size_t size, std::string& why) {
    errno = 0;
    std::FILE* f = frontend::CreateOutputFile(path);
    if (!f) return Failed(why);
    bool ok = std::fwrite(bytes, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    int saved = errno;
    if (std::fclose(f) != 0 || !ok) {
        if (!ok) errno = saved;
        return Failed(why);
    }
    return true;
}

}  // namespace

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& why) {
    return WriteAll(path, bytes.data(), bytes.size(), why);
}

bool WriteBytes(const std::string& path, const std::string& bytes, std::string& why) {
    return WriteAll(path, bytes.data(), bytes.size(), why);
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

namespace {

void AppendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xF0 | (u >> 18));
        out += char(0x80 | ((u >> 12) & 0x3F));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

// Each letter of a code page in UTF-8.
std::array<std::string, 256> LettersOf(int code_page) {
    const std::array<char32_t, 256> letters = LettersOfCodePage(code_page);
    std::array<std::string, 256> t;
    for (std::size_t b = 0; b < t.size(); ++b) AppendUtf8(t[b], letters[b]);
    return t;
}

}  // namespace

std::string CanvasText(const Canvas& canvas, int code_page) {
    const std::array<std::string, 256> letters = LettersOf(code_page);
    // Sized first: a tall picture's text would otherwise pass through twice its size.
    std::size_t size = std::size_t(canvas.Rows());
    for (const Cell& c : canvas.cells) size += letters[c.ch].size();
    std::string out;
    out.reserve(size);
    for (int r = 0; r < canvas.Rows(); ++r) {
        const Cell* row = &canvas.cells[std::size_t(r) * std::size_t(canvas.width)];
        int end = canvas.width;
        while (end > 0 && (row[end - 1].ch == ' ' || row[end - 1].ch == 0)) --end;
        for (int c = 0; c < end; ++c) out += letters[row[c].ch == 0 ? ' ' : row[c].ch];
        out += '\n';
    }
    return out;
}

// Written a page of 25 rows at a time, so that a tall picture needs no more memory than a
// screen's worth of pixels.
namespace {

// What a PNG's writing needs, owned by the caller: libpng reports an error by a long jump back
// into PngBody, which would pass over the destructors of anything PngBody itself held.
struct PngJob {
    const Canvas* canvas;
    const Look* look;
    const std::function<bool(int row)>* at_row;
    std::vector<png_color> palette;
    Pixels band;
};

bool PngBody(png_structp png, png_infop info, std::FILE* f, PngJob& job) {
    if (setjmp(png_jmpbuf(png))) return false;
    const Canvas& canvas = *job.canvas;
    const Look& look = *job.look;
    // Sixteen colours or fewer take four bits a pixel.
    const bool nibbles = look.indexed && look.colours.size() <= 16;
    png_init_io(png, f);
    // libpng refuses more than a million lines unless told otherwise; a long scroll has more.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    const int height = canvas.Rows() * LinesPerRow(look);
    png_set_IHDR(png, info, png_uint_32(look.pixel_width), png_uint_32(height), nibbles ? 4 : 8,
                 look.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (look.indexed) png_set_PLTE(png, info, job.palette.data(), int(job.palette.size()));
    // Small pictures are squeezed hard, but short of zlib's levels 8 and 9, whose longer
    // searches cost more than the whole rest of a small file's run for a file 5-8 % smaller;
    // large ones, where deflating costs more than drawing, less.
    constexpr std::int64_t large_pixels = std::int64_t(1) << 23;
    png_set_compression_level(png, std::int64_t(look.pixel_width) * height > large_pixels ? 3 : 7);
    png_set_compression_mem_level(png, 9);
    png_write_info(png, info);
    if (nibbles) png_set_packing(png);
    // A band of rows at a time, so that a tall picture needs little memory.
    for (int top = 0; top < canvas.Rows(); top += screen_rows) {
        if (*job.at_row && !(*job.at_row)(top)) return false;
        job.band = DrawRows(canvas, look, top, std::min(screen_rows, canvas.Rows() - top));
        const std::size_t line =
            std::size_t(job.band.width) * std::size_t(job.band.BytesPerPixel());
        for (int y = 0; y < job.band.height; ++y)
            png_write_row(png, &job.band.data[std::size_t(y) * line]);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool WriteCanvasPng(const std::string& path, const Canvas& canvas, const DrawSettings& settings,
                    std::string& why, const std::function<bool(int row)>& at_row) {
    const Look look = LookOf(canvas, settings);
    PngJob job{&canvas, &look, &at_row, {}, {}};
    for (const Rgb& c : look.colours) job.palette.push_back({c.r, c.g, c.b});
    errno = 0;
    std::FILE* f = frontend::CreateOutputFile(path);
    if (!f) return Failed(why);
    // libpng's own messages would be a second line; errno says why the write failed.
    png_structp png = png_create_write_struct(
        PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
        [](png_structp, png_const_charp) {});
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = png && info && PngBody(png, info, f, job);
    int saved = errno;
    png_destroy_write_struct(&png, &info);
    bool flushed = written && std::fflush(f) == 0;
    if (written && !flushed) saved = errno;
    if (std::fclose(f) != 0 || !flushed) {
        if (!flushed) errno = saved;
        return Failed(why);
    }
    return true;
}

}  // namespace viewer

/*
 * Writes a run of views as an animated GIF through giflib, holding back one frame at a time. A GIF
 * frame carries its own delay, which is known only when the next different view arrives, so Frame
 * stores a view as pending and Write puts it out once its end time is given. Open comes first,
 * Finish writes the last pending frame and closes the file, and a failed write is remembered in
 * ok_ until then.
 */
#include "viewer/gif_out.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace viewer {
namespace {

constexpr int max_colours = 256;

// GIF delays count hundredths of a second; a frame's delay is the difference of the rounded
// times, so that the delays add up to the run's time however many frames there are.
int Hundredths(std::int64_t us) {
    // With frames at 0, 33333 and 66666 us the rounded times are 0, 3 and 7, so the delays are 3
    // and 4 and the rounding error does not build up.
    return int(std::llround(double(us) / 1e4));
}

}  // namespace

bool GifRecorder::Open(const std::string& path) {
    int error = 0;
    gif_ = EGifOpenFileName(path.c_str(), false, &error);
    return gif_ != nullptr;
}

bool GifRecorder::Due(std::int64_t now_us) const {
    // A negative pending_us_ means no frame has been taken yet, so the first is due at once.
    return pending_us_ < 0 || now_us - pending_us_ >= gif_frame_us;
}

void GifRecorder::Frame(std::int64_t now_us, const Pixels& view) {
    std::vector<std::uint32_t> frame(std::size_t(view.width) * std::size_t(view.height));
    const int bpp = view.BytesPerPixel();
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const std::uint8_t* p = &view.data[i * std::size_t(bpp)];
        Rgb c = view.indexed ? view.palette[p[0]] : Rgb{p[0], p[1], p[2]};
        frame[i] = std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16;
    }
    if (pending_us_ >= 0) {
        // An unchanged view leaves pending_us_ alone, so the earlier frame simply lasts longer.
        if (frame == pending_ && view.width == width_) return;
        // This must run before the fields below change, since Write reads the old frame's size,
        // pixels and start time from them.
        ok_ = Write(now_us) && ok_;
    }
    width_ = view.width;
    height_ = view.height;
    pending_ = std::move(frame);
    pending_us_ = now_us;
}

bool GifRecorder::Write(std::int64_t until_us) {
    if (!gif_) return false;
    // SWidth stays 0 until the screen descriptor is written, so the first frame written sets the
    // GIF's screen size.
    if (gif_->SWidth == 0 && EGifPutScreenDesc(gif_, width_, height_, 8, 0, nullptr) == GIF_ERROR)
        return false;
    // The frame's own colours; a 24-bit picture with more takes the nearest of the first 256.
    std::unordered_map<std::uint32_t, int> index;
    std::vector<GifColorType> colours;
    std::vector<GifByteType> indices(pending_.size());
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        std::uint32_t p = pending_[i] & 0xFFFFFF;
        auto it = index.find(p);
        if (it == index.end()) {
            int n = 0;
            if (int(colours.size()) < max_colours) {
                n = int(colours.size());
                colours.push_back({GifByteType(p), GifByteType(p >> 8), GifByteType(p >> 16)});
            } else {
                // The closest entry by squared RGB distance; the result goes into index, so the
                // search runs once for each distinct colour.
                long best = -1;
                for (int k = 0; k < max_colours; ++k) {
                    long dr = long(colours[k].Red) - long(p & 0xFF);
                    long dg = long(colours[k].Green) - long(p >> 8 & 0xFF);
                    long db = long(colours[k].Blue) - long(p >> 16 & 0xFF);
                    long d = dr * dr + dg * dg + db * db;
                    if (best < 0 || d < best) best = d, n = k;
                }
            }
            it = index.emplace(p, n).first;
        }
        indices[i] = GifByteType(it->second);
    }
    // A GIF colour table's size is a power of two: 5 colours make a table of 8, the spare entries
    // filled with black.
    int size = 2;
    while (size < int(colours.size())) size *= 2;
    colours.resize(std::size_t(size));
    ColorMapObject* map = GifMakeMapObject(size, colours.data());
    if (!map) return false;

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    gcb.DelayTime = std::max(1, Hundredths(until_us) - Hundredths(pending_us_));
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    // The control extension holds the delay and applies to the image that follows, so it has to go
    // out first.
    bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_ERROR &&
              EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map) != GIF_ERROR;
    for (int y = 0; ok && y < height_; ++y)
        ok = EGifPutLine(gif_, &indices[std::size_t(y) * std::size_t(width_)], width_) != GIF_ERROR;
    GifFreeMapObject(map);
    return ok;
}

bool GifRecorder::Finish(std::int64_t last_change_us, std::int64_t end_us, const Pixels& view) {
    // The screen as it ends, a frame of its own where it differs from the last one.
    Frame(std::max(last_change_us, pending_us_ + gif_frame_us), view);
    // The end lies at least 10000 us after the frame's start, which is one hundredth, even if
    // end_us is earlier.
    ok_ = Write(std::max(end_us, pending_us_ + 10000)) && ok_;
    int error = 0;
    bool closed = EGifCloseFile(gif_, &error) != GIF_ERROR;
    // Cleared so that the destructor does not close the file a second time.
    gif_ = nullptr;
    return ok_ && closed;
}

GifRecorder::~GifRecorder() {
    int error = 0;
    if (gif_) EGifCloseFile(gif_, &error);
}

}  // namespace viewer

// The playback of a file as an animated GIF: the view of its canvas, one frame for each
// change at least 1/30 s of machine time after the one before, each shown for the machine
// time until the next, so that the GIF keeps step with a recording of the same run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/draw.h"

struct GifFileType;

namespace viewer {

inline constexpr std::int64_t gif_frame_us = 1000000 / 30;

class GifRecorder {
public:
    bool Open(const std::string& path);
    // Whether a frame taken now would be far enough from the last one.
    bool Due(std::int64_t now_us) const;
    // Takes the view as the frame that starts at now_us, unless it shows what the
    // last one shows.
    void Frame(std::int64_t now_us, const Pixels& view);
    // Takes the view once more if it changed since the last frame (as changed at
    // last_change_us, or as soon after the last frame as a frame may be), and ends the last
    // frame at end_us. False if the file could not be written.
    bool Finish(std::int64_t last_change_us, std::int64_t end_us, const Pixels& view);
    ~GifRecorder();

private:
    bool Write(std::int64_t until_us);
    GifFileType* gif_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pending_;  // the frame not yet written, RGBA
    std::int64_t pending_us_ = -1;
    bool ok_ = true;
};

}  // namespace viewer

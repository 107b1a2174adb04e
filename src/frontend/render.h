// Turns the VGA's state into pixels: what a person sees at the mode's own resolution
// (720x400 text with 9-dot cells, 320x200, 640x480), with blink and the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace frontend {

// RGBA, 8 bits a channel, in memory order R, G, B, A.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

void RenderFrame(std::int64_t now_us, Image& out);

// How the text mode shows its cells at a frame: the sixteen text colours (RGBA) through the
// attribute controller and the DAC, blink, and the cursor.
struct TextLook {
    std::array<std::uint32_t, 16> colours;
    bool blink_enabled, blink_on;
    bool cursor_on;  // shown at this frame
    int cursor_cell, cursor_start, cursor_end;
};
TextLook TextLookAt(std::int64_t frame);

// Scales `src` to width x height with nearest pixels into `dst` (rows `pitch` bytes apart);
// a source row that lands on several output rows is drawn once and copied.
void ScaleNearest(const Image& src, int width, int height, std::uint8_t* dst, int pitch);

// A cheap fingerprint of everything RenderFrame reads at now_us; equal fingerprints draw equal
// frames, so a window can skip unchanged ones.
std::uint64_t FrameSignature(std::int64_t now_us);

}  // namespace frontend

/*
 * Draws into the display at A000 or into an off-screen block with the same 64,000-byte layout.
 * Pixel, smoothing and text routines turn coordinates into one linear offset and go through Read
 * and Write, which check the range and tolerate a virtual screen that was not taken. Clearing and
 * copying use a block operation when the virtual screen is there. NewVirtualScreen has to come
 * first, or drawing to that target has no effect.
 */
#include "screen/graphics.h"

#include <algorithm>
#include <cstring>

#include "pc/memory.h"
#include "pc/vga.h"

namespace screen {
namespace {

struct State {
    pc::memory::Block virtual_screen;
} state;

std::uint8_t Read(Target target, int offset) {
    // The 0 for offsets off the screen lets SmoothPixels look a row above the first and below the
    // last without checks of its own.
    if (offset < 0 || offset >= graphics_bytes) return 0;
    if (target == Target::virtual_screen)
        return state.virtual_screen ? state.virtual_screen[offset] : 0;
    return pc::vga::ReadA000(std::uint32_t(offset));
}

void Write(Target target, int offset, std::uint8_t value) {
    if (offset < 0 || offset >= graphics_bytes) return;
    if (target == Target::virtual_screen) {
        if (state.virtual_screen) state.virtual_screen[offset] = value;
    } else {
        pc::vga::WriteA000(std::uint32_t(offset), value);
    }
}

}  // namespace

void NewVirtualScreen() {
    state.virtual_screen = pc::memory::GetMem(graphics_bytes);
}

void FreeVirtualScreen() {
    state.virtual_screen.reset();
}

std::uint8_t* VirtualScreen() {
    return state.virtual_screen.get();
}

void ClearScreen(Target target, std::uint8_t colour) {
    if (target == Target::virtual_screen) {
        if (state.virtual_screen) std::memset(state.virtual_screen.get(), colour, graphics_bytes);
        return;
    }
    for (int i = 0; i < graphics_bytes; ++i) pc::vga::WriteA000(std::uint32_t(i), colour);
}

void CopyScreen(Target source, Target destination) {
    if (source == destination) return;
    if (source == Target::virtual_screen && state.virtual_screen) {
        pc::vga::WriteA000Block(0, state.virtual_screen.get(), graphics_bytes);
        return;
    }
    // Reached when the display is the source, or when no virtual screen is taken; in the second
    // case every Read gives 0 and the display goes to colour 0.
    for (int i = 0; i < graphics_bytes; ++i) Write(destination, i, Read(source, i));
}

void PutPixel(int x, int y, std::uint8_t colour, Target target) {
    // Only the final offset is checked, not x: PutPixel(320, 0) gives offset 320, which is the
    // pixel (0, 1).
    Write(target, y * graphics_width + x, colour);
}

std::uint8_t GetPixel(int x, int y, Target target) {
    return Read(target, y * graphics_width + x);
}

void SmoothPixels(int start, int count, Target target) {
    for (int p = start; p < start + count; ++p) {
        int sum = Read(target, p - 1) + Read(target, p + 1) + Read(target, p - graphics_width) +
                  Read(target, p + graphics_width);
        // Four neighbours of 100 sum to 400, which wraps to 144 and gives 36, not 100.
        Write(target, p, std::uint8_t((sum & 0xFF) / 4));
    }
}

void DrawScaledText(int x, int y, std::uint8_t colour, int h_scale, int v_scale,
                    std::string_view text, const std::uint8_t* font, Target target) {
    for (int r = 0; r < 16; ++r) {
        for (int i = 1; i <= int(text.size()); ++i) {
            // A glyph is 16 consecutive bytes, one per pixel row, highest bit leftmost. The cast
            // keeps codes above 127 from becoming negative indexes.
            std::uint8_t bits = font[std::uint8_t(text[i - 1]) * 16 + r];
            for (int b = 0; b < 8; ++b) {
                if (!(bits & (0x80 >> b))) continue;
                // With x = 10 and h_scale = 2, the leftmost bit of the second character (i = 2, b
                // = 0) fills columns 27 and 28.
                for (int yy = 1; yy <= v_scale; ++yy)
                    for (int xx = 1; xx <= h_scale; ++xx)
                        PutPixel(x + 8 * (i - 1) * h_scale + b * h_scale + xx, y + r * v_scale + yy,
                                 colour, target);
            }
        }
    }
}

void ResetGraphicsState() {
    state = State{};
}

}  // namespace screen

// Drawing in the 320x200 256-colour mode: one off-screen virtual screen and the display at
// A000 as targets of whole-screen, pixel, smoothing and scaled-text operations.
#pragma once

#include <cstdint>
#include <string_view>

namespace screen {

inline constexpr int graphics_width = 320;
inline constexpr int graphics_height = 200;
inline constexpr int graphics_bytes = graphics_width * graphics_height;

enum class Target { display, virtual_screen };

void NewVirtualScreen();
void FreeVirtualScreen();
// The virtual screen's 64,000 bytes, or nullptr when none is taken.
std::uint8_t* VirtualScreen();

void ClearScreen(Target target, std::uint8_t colour);
void CopyScreen(Target source, Target destination);
void PutPixel(int x, int y, std::uint8_t colour, Target target);
std::uint8_t GetPixel(int x, int y, Target target);
// Each byte from `start` on becomes the truncated average of its four neighbours (sum taken
// modulo 256), in place and in increasing order; neighbours off the screen count as 0.
void SmoothPixels(int start, int count, Target target);
// Draws `text` in one colour with each font pixel widened to h_scale x v_scale; the text's
// top left pixel is (x + 1, y + 1).
void DrawScaledText(int x, int y, std::uint8_t colour, int h_scale, int v_scale,
                    std::string_view text, const std::uint8_t* font, Target target);

void ResetGraphicsState();

}  // namespace screen

// PNG pictures of what the tools make, for people to look at (previews, font sheets).
#pragma once

#include <cstdint>
#include <string>

namespace tools {

// Writes `width` x `height` pixels of 8-bit RGB, 3 bytes a pixel, rows top to bottom.
bool WritePngRgb(const std::string& path, int width, int height, const std::uint8_t* rgb);

}  // namespace tools

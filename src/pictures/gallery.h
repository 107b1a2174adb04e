// The graphics gallery: three GIF pictures in 640x480 and the ANSI logo pages.
#pragma once

#include <cstdint>
#include <string_view>

namespace pictures {

// Returns on Esc with the screen as found.
void GraphicsGallery();
// Extracts the picture (a directory entry of the data file), shows it until a key is pressed
// and comes back to the text screen, font and colours 0 to 7 as they were; the extracted file
// is gone afterwards. Without the VESA mode it shows nothing and comes straight back.
void ShowPicture(std::string_view name, std::uint8_t entry);

}  // namespace pictures

// The four stored text screens in crunched form (screen::DecodeCrunched). They are decoded
// onto a cleared screen or a zeroed buffer: cells they leave undrawn are skipped, not written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace assets {

extern const std::uint8_t screen_title[];  // rows 1-15; rows 16-25 left free for the menu
extern const std::size_t screen_title_size;
extern const std::uint8_t screen_section[];  // frame of the section menus, rows 1-25
extern const std::size_t screen_section_size;
extern const std::uint8_t screen_gallery[];  // gallery logo, rows 1-12, for a 4000-byte buffer
extern const std::size_t screen_gallery_size;
extern const std::uint8_t screen_viewer[];  // frame of the article viewer, rows 1-25
extern const std::size_t screen_viewer_size;

}  // namespace assets

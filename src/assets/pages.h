// Full text pages for the page viewer: 80x25 screens of (character, attribute) cells, 4000
// bytes each, one after the other. Row 25 of every page lies under the viewer's status line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace assets {

inline constexpr std::size_t page_bytes = 4000;
inline constexpr std::size_t advert_page_count = 3;
inline constexpr std::size_t logo_page_count = 6;

// Advertisements of "Other stuff": a BBS, a demo party invitation, a group looking for members.
extern const std::uint8_t pages_adverts[];
extern const std::size_t pages_adverts_size;

// The gallery's ANSI logos: Kvazar, Moonbyte, Tundra Vision, Sinewave Brotherhood,
// Polaris Nine, Orlek of the VyrN.
extern const std::uint8_t pages_logos[];
extern const std::size_t pages_logos_size;

}  // namespace assets

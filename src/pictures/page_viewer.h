// Full text pages shown one at a time with a status line, sliding from page to page with
// Left and Right.
#pragma once

#include <cstdint>
#include <string_view>

namespace pictures {

// `pages` holds `count` 4000-byte text screens; rows 1 to 24 of each are shown, row 25 holds
// `status` (72 characters ending in "[0") and the page numbers in [NN/NN]. Returns on Esc with
// the caller's screen and DAC registers 1 and 2 as found.
void PageViewer(const std::uint8_t* pages, std::uint8_t count, std::uint8_t colour,
                std::uint8_t background, std::string_view status);

}  // namespace pictures

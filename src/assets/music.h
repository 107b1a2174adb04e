// The two background tunes as the options dialog names them.
#pragma once

#include <cstddef>
#include <string_view>

namespace assets {

// Each label overwrites the other in place, so both keep the same width.
inline constexpr std::size_t tune_label_width = 35;
inline constexpr std::string_view tune1_label = "\"Fuckd Up Overdrive!\" by Tsar Pulse";
inline constexpr std::string_view tune2_label = "\"Galaxy of Gnilovsk\" by Tsar Pulse ";
static_assert(tune1_label.size() == tune_label_width);
static_assert(tune2_label.size() == tune_label_width);

}  // namespace assets

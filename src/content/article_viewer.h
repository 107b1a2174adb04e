// The article viewer and its line table.
#pragma once

#include <cstdint>
#include <string_view>

namespace content {

inline constexpr int line_table_slots = 201;
inline constexpr int line_slot_bytes = 256;

void TakeLineTable();
void FreeLineTable();

// Shows the text in `buffer` with its by-line and `lines` body lines; returns on Esc or Enter
// with the caller's screen restored.
void ShowArticle(const std::uint8_t* buffer, int lines, std::string_view title,
                 std::string_view heading, std::string_view save_name);

}  // namespace content

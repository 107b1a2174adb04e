// The article viewer and its line table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/datafile.h"

namespace content {

inline constexpr int line_table_slots = 201;
inline constexpr int line_slot_bytes = 256;
inline constexpr int max_slot_chars = line_slot_bytes - 1;
inline constexpr int by_line_chars = 128;
inline constexpr int window_lines = 16;
inline constexpr int min_article_lines = window_lines, max_article_lines = line_table_slots - 1;

void TakeLineTable();
void FreeLineTable();

// Shows the text in `buffer` (the article buffer) with its by-line and `lines` body lines;
// returns on Esc or Enter with the caller's screen restored. Lines are looked for in the first
// `text_bytes` bytes only, so that a text with fewer lines than it claims shows empty lines
// at its end rather than what an earlier text left in the buffer.
void ShowArticle(const std::uint8_t* buffer, int lines, std::string_view title,
                 std::string_view heading, std::string_view save_name,
                 std::size_t text_bytes = article_buffer_bytes);

// Line 0 (the by-line) and lines 1 to `lines` of the text: each ends at a CR, line feeds are
// skipped, characters past the slot's 255 are dropped. It reads no further than `size` bytes.
void SplitLines(const std::uint8_t* buffer, std::size_t size, int lines);
// Slot i of the line table as it stands (0..200); empty when no table is taken.
std::string_view LineAt(int i);

// What the open (or last) article left: its by-line, its number of body lines, the body line
// in the window's top row.
std::string_view ByLine();
int LineCount();
int TopLine();

// The status line's gauge (50 cells) and percentage for the current top line.
void DrawStatusLine();

void ResetArticleViewer();

namespace testing {
// What an opening of `lines` body lines leaves, with the window's top row at `top_line`.
void SetView(int lines, int top_line);
}  // namespace testing

}  // namespace content

// Text-screen services under the ANSI interpreter: the screen's size and memory, region
// scrolls and fills, and single-cell access. Positions are (column, row) from 1; new and
// blanked cells take the console's attribute; nothing here moves the cursor.
#pragma once

#include <cstdint>

#include "pc/vga.h"

namespace ansi {

struct TextScreenInfo {
    std::uint8_t columns = pc::vga::text_columns;
    std::uint8_t rows = pc::vga::text_rows;
    std::uint16_t videoSegment = 0xB800;
};

void DetectTextScreen();
const TextScreenInfo& ScreenInfo();

void ScrollRegionUp(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                    std::uint8_t lines);
void ScrollRegionDown(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                      std::uint8_t lines);
// A cell is the character in the low byte and the attribute in the high byte.
std::uint16_t ReadCell(std::uint8_t column, std::uint8_t row);
void WriteCell(std::uint8_t column, std::uint8_t row, std::uint16_t cell);
void DeleteCharAt(std::uint8_t column, std::uint8_t row);
void InsertCharAt(std::uint8_t column, std::uint8_t row, std::uint8_t ch);
void FillRegion(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                std::uint8_t ch);

void ResetVideoServices();

}  // namespace ansi

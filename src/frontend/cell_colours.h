// Exact colours for the cells of a text screen, for a frontend that shows text as letters in
// 24-bit colour (the terminal). The text mode has the 16 colours of the attributes and the DAC;
// a program whose picture has more (orlek-view's 24-bit art) says here what each cell shows,
// while text memory holds the nearest of the 16 for the frontends that draw pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace frontend {

struct CellColours {
    bool set = false;              // else the cell's attribute gives its colours
    std::uint32_t fg = 0, bg = 0;  // 0xRRGGBB
    bool operator==(const CellColours&) const = default;
};

// One entry a cell, row by row from the screen's top left; cells past the end keep their
// attributes' colours. Nothing: every cell does.
void SetCellColours(std::vector<CellColours> cells);
const std::vector<CellColours>& CellColoursSet();
// Changes whenever the colours do, so that a frame's fingerprint can take them in.
std::uint64_t CellColoursVersion();

}  // namespace frontend

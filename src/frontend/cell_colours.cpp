#include "frontend/cell_colours.h"

#include <utility>

namespace frontend {
namespace {

struct {
    std::vector<CellColours> cells;
    std::uint64_t version = 0;
} state;

}  // namespace

void SetCellColours(std::vector<CellColours> cells) {
    // A playback sets them for every byte; the same colours again are no change to draw.
    if (cells == state.cells) return;
    state.cells = std::move(cells);
    ++state.version;
}

const std::vector<CellColours>& CellColoursSet() {
    return state.cells;
}

std::uint64_t CellColoursVersion() {
    return state.version;
}

}  // namespace frontend

// What the terminal frontend shows instead of the screen while the terminal is smaller than
// 80x25: its size and the size it needs, in as many words as fit, down to a single cell.
#pragma once

#include <string>
#include <vector>

namespace frontend::term {

// The notice's lines, none longer than `columns`, at most `rows` of them (both at least 1).
std::vector<std::string> SizeNotice(int columns, int rows);

}  // namespace frontend::term

// The main menu: the title screen with its eight entries, its reveal and its animation.
#pragma once

#include <cstdint>
#include <string_view>

namespace shell {

// Reveals the menu, runs it, and returns when the reader has confirmed quitting.
void RunMainMenu();

// Types `text` (count characters, at least 6) at (column, row) with a bright head and a
// fading tail, after a bar has swept in from the right.
void TypeBanner(std::string_view text, int count, int column, int row);

// The text of entry `item` (1 to 8), 23 characters, as the menu draws it at column 31.
std::string_view MenuLabel(int item);

// The finished menu screen (also the save area under the quit dialog and the end scroller).
void TakeMenuBuffer();
void FreeMenuBuffer();
std::uint8_t* MenuBuffer();

void ResetMainMenu();

}  // namespace shell

// ANSI music on the PC speaker.
#pragma once

#include <string_view>

namespace ansi {

// Plays a collected music string (upper case, up to 255 characters) and returns when it has
// finished; the background music goes on meanwhile.
void PlayAnsiMusic(std::string_view text);

}  // namespace ansi

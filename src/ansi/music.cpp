#include "ansi/music.h"

namespace ansi {

// Not built yet: the music is silent.
void PlayAnsiMusic(std::string_view) {}

}  // namespace ansi

// ANSI music on the PC speaker.
#pragma once

#include <string_view>

namespace ansi {

// Plays a collected music string (upper case, up to 255 characters) and returns when it has
// finished, in machine time; the background music goes on meanwhile. Octave, default length
// and tempo carry over from one string to the next.
void PlayAnsiMusic(std::string_view text);

// Asked after a note while a key is waiting; setting the flag ends the string early. The
// magazine's own hook lets the music play on and leaves the key for the caller.
using MusicStopHook = void (*)(bool& stop);
void SetMusicStopHook(MusicStopHook hook);

// Octave 3, length 4, tempo 120, the magazine's hook.
void ResetAnsiMusic();

}  // namespace ansi

// ANSI music on the PC speaker.
#pragma once

#include <cstdint>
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

// The characters a music string is made of (upper case); any other ends it.
bool IsAnsiMusicChar(std::uint8_t ch);

// Octave, default length and tempo, which carry over from one string to the next.
struct MusicSettings {
    int octave = 3;
    int defaultLength = 4;
    int tempo = 120;
};

// How long a string plays, in ms, starting from and updating `settings` as playing would.
std::int64_t AnsiMusicMs(std::string_view text, MusicSettings& settings);

// Whether the player looks for a key after each note (the magazine does; a recording that
// no one can interrupt does not, and never waits for a key that cannot come).
void SetMusicListensForKeys(bool listens);

}  // namespace ansi

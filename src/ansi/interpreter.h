// The ANSI interpreter of article texts: the colour and cursor subset of ANSI escape
// sequences, AVATAR level-0+ codes and ANSI music, on the 80x25 text screen.
#pragma once

#include <cstdint>
#include <string_view>

namespace ansi {

// Where the byte stream stands.
enum class AnsiMode : std::uint8_t {
    Normal,
    Escape,           // after ESC
    Csi,              // after ESC [
    RepeatChar,       // after ^Y
    RepeatCount,      // after ^Y and its character
    AvatarCommand,    // after ^V
    AvatarAttribute,  // after ^V ^A
    AvatarRow,        // after ^V ^H
    AvatarColumn,     // after ^V ^H and the row
    AvatarArgs,       // collecting the arguments of an AVATAR area command
    MusicStart,       // after ESC [ M
    Music,            // collecting music
};

inline constexpr int max_csi_params = 10;
inline constexpr int avatar_buffer_bytes = 200;
inline constexpr int music_buffer_chars = 121;

struct AnsiState {
    AnsiMode state = AnsiMode::Normal;
    // PC text attribute that SGR sequences change; the console has its own.
    std::uint8_t attribute = 3;
    // params[1..200]: CSI parameters or AVATAR argument bytes (slot 0 unused).
    std::uint8_t params[avatar_buffer_bytes + 1] = {};
    std::uint8_t count = 0;
    std::uint8_t savedColumn = 0, savedRow = 0;
    bool insertMode = false;
    // 1 scroll up, 2 scroll down, 3 clear area, 4 fill area, 5 pattern length awaited,
    // 6 pattern and count awaited.
    int avatarCommand = 0;
    // Argument bytes still awaited; wider than a byte so that a pattern of any length byte
    // is taken whole.
    int remaining = 0;
    std::uint8_t repeatLeft = 0;
    std::string_view::size_type musicLength = 0;
    char music[music_buffer_chars + 1] = {};
};

// Puts the interpreter into its start state; the console attribute becomes 3 (text colour 3
// on background 0). The screen is left alone.
void ResetAnsiInterpreter();

// Prints a counted string (up to 255 characters) at the console's cursor, acting on the ANSI
// sequences, AVATAR codes and ANSI music in it. The state carries over between calls.
void InterpretAnsi(std::string_view text);

const AnsiState& CurrentAnsiState();

}  // namespace ansi

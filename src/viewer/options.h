// The command line of orlek-view.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "viewer/picture.h"

namespace viewer {

// `art`: the font the art asks for in SAUCE, else IBM VGA (code page 437); the others are the
// magazine's.
enum class FontName { art, rom, burning, medieval, broadway };

inline constexpr int max_scale = 8;
// Modem speed of a GIF when --baud gives none.
inline constexpr int gif_default_baud = 28800;

struct Options {
    std::vector<std::string> files;
    std::optional<Kind> kind;
    int columns = 0;  // the art's width when given; 0: the file's own
    int baud = 0;     // 0: at once
    FontName font = FontName::art;
    bool ice = false;
    int dots = 0;   // 8 or 9; 0: as SAUCE says, else 9
    int scale = 1;  // pixels a dot in PNGs and GIFs
    bool info = false, json = false;
    bool terminal = false;  // the terminal even where there is a display
    std::string png, bin, txt, wav, gif, png_dir;

    bool WantsOutput() const {
        return !png.empty() || !bin.empty() || !txt.empty() || !wav.empty() || !gif.empty() ||
               !png_dir.empty();
    }
};

// False with a one-line reason for a command line that cannot be run.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& why);

extern const char* const usage_text;

}  // namespace viewer

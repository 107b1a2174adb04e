// The command line of orlek-view.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "viewer/picture.h"

namespace viewer {

enum class FontName { rom, burning, medieval, broadway };

struct Options {
    std::vector<std::string> files;
    std::optional<Kind> kind;
    int columns = 0;  // the art's width when given; 0: the file's own
    int baud = 0;     // 0: at once
    FontName font = FontName::rom;
    bool ice = false;
    int dots = 0;  // 8 or 9; 0: as SAUCE says, else 9
    bool info = false;
    std::string png, bin, txt, wav;

    bool WantsOutput() const {
        return !png.empty() || !bin.empty() || !txt.empty() || !wav.empty();
    }
};

// False with a one-line reason for a command line that cannot be run.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& why);

extern const char* const usage_text;

}  // namespace viewer

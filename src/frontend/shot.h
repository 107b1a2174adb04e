// Screen shots: NAME.png (what a person sees), NAME.txt (text modes: the 25 rows as UTF-8 in
// code page 437) and NAME.screen (4000 bytes of text memory, then the 768 DAC bytes).
#pragma once

#include <cstdint>
#include <string>

#include "frontend/output_file.h"
#include "frontend/render.h"

namespace frontend {

// False when the file could not be written, with errno saying why (with Existing::keep, EEXIST
// when it exists); what was begun is removed.
bool WritePng(const std::string& path, const Image& image, Existing existing = Existing::replace);
// Writes the files of a shot into `folder`, all or none; a failure is reported (see
// ReportOutputFailure) and leaves none of them.
bool WriteShot(const std::string& folder, const std::string& name, std::int64_t now_us);
// The picture as the window shows it, 4:3 whatever the mode: `native` scaled with nearest
// pixels to 960x720.
inline constexpr int shot_4x3_width = 960, shot_4x3_height = 720;
Image FourByThree(const Image& native);
// F12: PREFIX-NNNN.png (the native picture) and PREFIX-NNNN-4x3.png (as the window shows it)
// in `folder`, NNNN the first number no shot has taken; both or neither. False with the name
// that could not be written in `failed` and errno saying why.
bool WriteNumberedShot(const std::string& folder, const std::string& prefix, const Image& native,
                       std::string& failed);
// The 25 text rows as UTF-8, one line each, blanks kept.
std::string TextRows();

}  // namespace frontend

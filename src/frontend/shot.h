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
// The 25 text rows as UTF-8, one line each, blanks kept.
std::string TextRows();

}  // namespace frontend

// File writers for 256-colour pictures: GIF (through giflib), PCX (our own RLE) and PNG
// previews (through libpng).
#pragma once

#include <string>

#include "quantize.h"

namespace pictures {

// Writes the bare layout the magazine's GIF reader expects: signature, screen descriptor,
// a 256-entry global colour table, then at once the image descriptor (offset 781), no
// extension blocks and no local colour table.
bool write_gif(const std::string& path, const Indexed& picture, bool interlaced);

// 128-byte header, RLE rows, marker byte 12, 768-byte palette of 8-bit components.
bool write_pcx(const std::string& path, const Indexed& picture);

// Preview for people: the indexed picture as RGB, each pixel scaled up `scale` times.
bool write_png(const std::string& path, const Indexed& picture, int scale);

}  // namespace pictures

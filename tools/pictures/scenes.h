// The four renders. Each is a pure function of nothing, so the build always makes the same
// pictures.
#pragma once

#include "quantize.h"
#include "render.h"

namespace pictures {

Image render_chamber();  // 640x480
Indexed draw_scehne();   // 640x480, drawn as pixel art straight into its palette
Image render_spirit();   // 640x480
Indexed draw_title();    // 320x200, pixel art like scehne

}  // namespace pictures

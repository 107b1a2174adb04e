// The four renders. Each is a pure function of nothing, so the build always makes the same
// pictures.
#pragma once

#include "render.h"

namespace pictures {

Image render_chamber();  // 640x480
Image render_scehne();   // 640x480
Image render_spirit();   // 640x480
Image render_title();    // 320x200

}  // namespace pictures

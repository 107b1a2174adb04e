// The two computed pictures. Each is a pure function of nothing, so the build always makes the
// same pictures; the drawn ones are pixel maps in assets/pictures/ (see pixmap.h).
#pragma once

#include "quantize.h"
#include "render.h"

namespace pictures {

Image render_chamber();  // 640x480, ray traced
Image render_spirit();   // 640x480, a fractal landscape

}  // namespace pictures

/*
 * Puts the GIF decoder and the VESA drawing state back together.
 */
#include "pictures/reset.h"

#include "pictures/gif_decoder.h"
#include "pictures/vesa.h"

namespace pictures {

void Reset() {
    ResetGif();
    ResetVesa();
}

}  // namespace pictures

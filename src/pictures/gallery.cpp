#include "pictures/gallery.h"

namespace pictures {

// Not built yet: the entry returns at once with the main menu's screen as found.
void GraphicsGallery() {}

}  // namespace pictures

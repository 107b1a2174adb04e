// The graphics gallery.
#pragma once

namespace pictures {

void GraphicsGallery();

}  // namespace pictures

#pragma once

#include "platform/halcyra/ZqImage.h"
#include "platform/zentra/core/Image.h"

#include <memory>

// Shows a toolkit image in declarative views: the bitmap of its largest representation in
// the painter's pixel layout, at the scale of pixels to the image's points. Conversions are
// kept while the bitmap lives and shared by every image that draws it at the same point
// width, so a view evaluated again, or another image of the same bitmap, does not convert
// again. Main actor.
namespace halcyra {

// None for no image, or one without a representation that holds a readable bitmap.
std::shared_ptr<const zentra::Bitmap> bitmapOf(const ZqImageRef& image);

}  // namespace halcyra

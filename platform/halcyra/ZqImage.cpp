/*
 * Factories for immutable images shared by pointer, made empty, from one bitmap, or from given
 * representations.
 */
#include "platform/halcyra/ZqImage.h"

#include "platform/lattica/Image.h"

ZqImageRef ZqImage::make() { return std::make_shared<const ZqImage>(JvSize{}, std::vector<ZqImageRep>{}); }

ZqImageRef ZqImage::initWithJvImage(std::shared_ptr<const JvImage> image, JvSize size) {
    // A null bitmap gives the empty image.
    if (!image) return make();
    auto wide = static_cast<std::int64_t>(image->width());
    auto high = static_cast<std::int64_t>(image->height());
    // Only when both are zero: a 640×480 bitmap then gets a 640×480-point size. A size with one
    // zero side is kept.
    if (size.width == 0 && size.height == 0) size = {static_cast<JvFloat>(wide), static_cast<JvFloat>(high)};
    return std::make_shared<const ZqImage>(size, std::vector<ZqImageRep>{{wide, high, std::move(image)}});
}

ZqImageRef ZqImage::withRepresentations(JvSize size, std::vector<ZqImageRep> representations) {
    return std::make_shared<const ZqImage>(size, std::move(representations));
}

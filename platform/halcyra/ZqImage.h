#pragma once

#include "platform/lattica/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

class JvImage;
class ZqImage;
using ZqImageRef = std::shared_ptr<const ZqImage>;

// One representation of an image: its pixel dimensions and, when it was made from a
// bitmap, that bitmap.
struct ZqImageRep {
    std::int64_t pixelsWide = 0;
    std::int64_t pixelsHigh = 0;
    std::shared_ptr<const JvImage> bitmap;
};

// The toolkit's image: a size in points and the representations that draw it. Immutable
// and shared by reference; equality is identity, as for the platform's image objects, so
// storing a new image always counts as a change. Any thread may read it.
class ZqImage {
public:
    // An empty image: size zero, no representations.
    static ZqImageRef make();
    // An image of one bitmap; a zero size takes the bitmap's own pixel size.
    static ZqImageRef initWithJvImage(std::shared_ptr<const JvImage> image, JvSize size);
    // An image with the given representations (the machine's enclosure previews).
    static ZqImageRef withRepresentations(JvSize size, std::vector<ZqImageRep> representations);

    JvSize size() const { return _size; }
    const std::vector<ZqImageRep>& representations() const { return _representations; }
    bool isEqual(const ZqImage& other) const { return this == &other; }

    ZqImage(JvSize size, std::vector<ZqImageRep> representations)
        : _size(size), _representations(std::move(representations)) {}

private:
    JvSize _size;
    std::vector<ZqImageRep> _representations;
};

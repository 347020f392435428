#include "platform/pictrel/ThumbnailGeometry.h"

#include <algorithm>

namespace pictrel {

std::uint64_t thumbnailLongerSide(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixelSize) {
    return std::min(std::max(width, height), maxPixelSize);
}

int jpegShrinkFactor(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixelSize) {
    const std::uint64_t longer = std::max(width, height);
    const std::uint64_t wanted = thumbnailLongerSide(width, height, maxPixelSize);
    for (int factor : {8, 4, 2})
        if ((longer + factor - 1) / factor >= wanted) return factor;
    return 1;
}

}  // namespace pictrel

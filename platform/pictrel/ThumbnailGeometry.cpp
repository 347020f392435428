/*
 * Computes thumbnail sizes and JPEG load-time shrink factors from a picture's width, height and
 * bound, all derived from the one longer-side length thumbnailLongerSide gives.
 */
#include "platform/pictrel/ThumbnailGeometry.h"

#include <algorithm>
#include <cmath>

namespace pictrel {

std::uint64_t thumbnailLongerSide(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixelSize) {
    return std::min(std::max(width, height), maxPixelSize);
}

ThumbnailSize thumbnailSize(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixelSize) {
    const std::uint64_t longer = std::max(width, height);
    const std::uint64_t wanted = thumbnailLongerSide(width, height, maxPixelSize);
    // An empty picture, or one already within the bound, keeps its own size.
    if (longer == 0 || wanted >= longer) return {width, height};
    const double scale = double(wanted) / double(longer);
    const auto side = [scale](std::uint64_t length) {
        // Rounds halves up and keeps at least one pixel: 1000x1 bounded by 100 scales by 0.1,
        // giving 0 before the clamp, so 100x1.
        return std::max<std::uint64_t>(1, std::uint64_t(std::floor(double(length) * scale + 0.5)));
    };
    return {side(width), side(height)};
}

int jpegShrinkFactor(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixelSize) {
    const std::uint64_t longer = std::max(width, height);
    const std::uint64_t wanted = thumbnailLongerSide(width, height, maxPixelSize);
    // Tries the strongest shrink first: longer 4000 and wanted 600 gives 500 at 8 (too small),
    // then 1000 at 4, so 4.
    for (int factor : {8, 4, 2})
        if ((longer + factor - 1) / factor >= wanted) return factor;
    return 1;
}

}  // namespace pictrel

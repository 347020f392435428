#pragma once

#include <cstdint>

// The arithmetic of thumbnails: how far a JPEG may be shrunk while it is decoded, and the
// scale that brings the longer side down to the bound. Pure; any thread.
namespace pictrel {

// The longer side a thumbnail of a width x height picture gets when bounded by
// `maxPixelSize`: the bound, or the picture's own longer side when that is smaller.
std::uint64_t thumbnailLongerSide(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixelSize);

// The size of a width x height picture's thumbnail bounded by `maxPixelSize`, as libvips'
// resize makes it: both sides scaled by the longer side's thumbnail length over its own and
// rounded to the nearest pixel (halves up), none below one pixel.
struct ThumbnailSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    friend bool operator==(const ThumbnailSize&, const ThumbnailSize&) = default;
};
ThumbnailSize thumbnailSize(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixelSize);

// The largest of 1, 2, 4 and 8 for which the decoder's reduced picture (each side divided
// and rounded up) still has a longer side of at least the thumbnail's, so that the final
// resize only ever shrinks.
int jpegShrinkFactor(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixelSize);

}  // namespace pictrel

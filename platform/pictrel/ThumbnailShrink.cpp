#include "platform/pictrel/ThumbnailShrink.h"

#include "platform/zentra/paint/BoxShrink.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace pictrel {

namespace {

// The box shrink reads a pixel's word with the filler in its top byte.
static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

// Sides the box shrink's whole numbers hold with room to spare.
constexpr std::size_t kMaxShrinkSide = std::size_t(1) << 24;

// The box shrink counts the part of a box beyond the picture as clear, which leaves an edge
// pixel a little short of opaque and as much darker: its colour is given back in proportion
// (the mean of the pixels the box covers inside the picture) and the pixel made opaque.
void makeOpaque(std::uint32_t* words, std::size_t count) {
    for (std::uint32_t* word = words; word != words + count; ++word) {
        const std::uint32_t alpha = *word >> 24;
        std::uint32_t colour = *word & 0xFFFFFFu;
        if (alpha != 0 && alpha != 255) {
            std::uint32_t restored = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t channel = (colour >> shift) & 0xFFu;
                restored |= std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha) << shift;
            }
            colour = restored;
        }
        *word = colour | 0xFF000000u;
    }
}

// The next size along one axis: the thumbnail's, or a quarter (rounded up) while the
// thumbnail is below the sixteenth one shrink reaches.
std::size_t stepToward(std::size_t current, std::size_t wanted) {
    return wanted * 16 < current ? (current + 3) / 4 : wanted;
}

}  // namespace

bool shrinkOpaquePicture(const std::uint8_t* pixels, std::size_t width, std::size_t height, std::size_t bytesPerRow,
                         std::uint8_t* target, std::size_t targetWidth, std::size_t targetHeight) {
    if (!pixels || !target || width == 0 || height == 0 || targetWidth == 0 || targetHeight == 0) return false;
    if (targetWidth > width || targetHeight > height || width > kMaxShrinkSide || height > kMaxShrinkSide) return false;
    if (bytesPerRow % 4 != 0 || bytesPerRow / 4 < width || bytesPerRow / 4 > kMaxShrinkSide * 4) return false;
    if (reinterpret_cast<std::uintptr_t>(pixels) % alignof(std::uint32_t) != 0 ||
        reinterpret_cast<std::uintptr_t>(target) % alignof(std::uint32_t) != 0)
        return false;
    const auto* from = reinterpret_cast<const std::uint32_t*>(pixels);
    std::size_t fromWidth = width, fromHeight = height, fromStride = bytesPerRow / 4;
    std::vector<std::uint32_t> stages[2];
    for (int stage = 0;; stage ^= 1) {
        const std::size_t nextWidth = stepToward(fromWidth, targetWidth);
        const std::size_t nextHeight = stepToward(fromHeight, targetHeight);
        const bool last = nextWidth == targetWidth && nextHeight == targetHeight;
        std::uint32_t* into = reinterpret_cast<std::uint32_t*>(target);
        if (!last) {
            stages[stage].resize(nextWidth * nextHeight);
            into = stages[stage].data();
        }
        const zentra::paint::ShrinkSource source{from, int(fromWidth), int(fromHeight), int(fromStride), true};
        const zentra::paint::ShrinkTarget shrunk{into, int(nextWidth), int(nextHeight), int(nextWidth)};
        if (!zentra::paint::shrinkPictureWithBox(source, double(nextWidth) / double(fromWidth),
                                                 double(nextHeight) / double(fromHeight), shrunk))
            return false;
        makeOpaque(into, nextWidth * nextHeight);
        if (last) return true;
        from = into;
        fromWidth = nextWidth;
        fromHeight = nextHeight;
        fromStride = nextWidth;
    }
}

}  // namespace pictrel

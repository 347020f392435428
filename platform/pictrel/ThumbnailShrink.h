#pragma once

#include <cstddef>
#include <cstdint>

// Thumbnails of opaque pictures made with the toolkit's box shrink: each thumbnail pixel is
// the mean of the picture's pixels it covers. Pure; any thread.
namespace pictrel {

// Shrinks `width` x `height` pixels of four bytes each (red, green, blue and a filler byte),
// `bytesPerRow` apart, into `targetWidth` x `targetHeight` pixels of the same kind at
// `target`, with nothing between rows and every filler byte 255. False, with the target
// left unfinished, when a size is empty, the target is larger than the picture on either
// side, or the rows are not whole words apart.
bool shrinkOpaquePicture(const std::uint8_t* pixels, std::size_t width, std::size_t height, std::size_t bytesPerRow,
                         std::uint8_t* target, std::size_t targetWidth, std::size_t targetHeight);

}  // namespace pictrel

#pragma once

#include "platform/pictrel/ImageSource.h"
#include "platform/pictrel/PictrelControl.h"

#include <cstdint>
#include <optional>
#include <span>

// Decoding through libvips (HEIC through libheif, JPEG through libjpeg with shrink on
// load, PNG). Runs on the caller's thread; libvips is started once, on first use, from
// whichever thread gets there first.
namespace pictrel {

enum class EmbeddedThumbnail { never, ifPresent, only };

struct DecodeRequest {
    std::optional<std::uint64_t> maxPixelSize;  // bound of the longer side; none: full size
    bool applyOrientation = false;
    EmbeddedThumbnail embedded = EmbeddedThumbnail::never;
};

// An 8-bit sRGB bitmap: RGBX for opaque pictures, premultiplied RGBA for pictures with
// alpha. None for anything that cannot be decoded within `limits`.
JvImageRef decodeImage(std::span<const std::uint8_t> bytes, ImageFormat format, const DecodeRequest& request,
                       const Limits& limits);

// Whether libvips could be started.
bool isDecoderAvailable();

}  // namespace pictrel

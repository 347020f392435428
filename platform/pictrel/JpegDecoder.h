#pragma once

#include "platform/pictrel/DecoderModule.h"

#include <cstdint>
#include <span>

// Plain JPEG pictures through libjpeg: colour (YCbCr) or grey, decoded at their stored size
// into RGBX. Whatever needs more (other colour spaces, a resize, which libvips shrinks on
// load; an EXIF block, which may carry an orientation or a thumbnail, when either is asked
// for) and every file libjpeg reads with a warning or an error is left to the general
// decoder (kPictrelNotHandled), so that the answer is always the one it would give. Any
// thread.
namespace pictrel {

int decodePlainJpeg(std::span<const std::uint8_t> bytes, const PictrelModuleRequest& request, PictrelModuleBitmap& out);

}  // namespace pictrel

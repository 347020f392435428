#pragma once

#include "platform/pictrel/DecoderModule.h"

#include <cstdint>
#include <span>

// Plain PNG pictures through libpng: 8 bits or fewer per sample, no transparency, decoded
// at their stored size into RGBX (a PNG carries no thumbnail, so a request that allows one
// gets the picture). Whatever needs more (16-bit samples, alpha, a resize, only an
// embedded thumbnail, an EXIF orientation) and every file libpng reads with a warning
// or an error is left to the general decoder (kPictrelNotHandled), so that the answer is
// always the one it would give. Any thread.
namespace pictrel {

int decodePlainPng(std::span<const std::uint8_t> bytes, const PictrelModuleRequest& request, PictrelModuleBitmap& out);

}  // namespace pictrel

#pragma once

#include "platform/pictrel/ImageSource.h"

#include <cstdint>
#include <optional>
#include <span>

namespace pictrel {

// The format named by the file's first bytes: the JPEG and PNG signatures, or an ISO
// media "ftyp" box whose major brand is a HEIF one. Pure; any thread.
std::optional<ImageFormat> sniffImageFormat(std::span<const std::uint8_t> bytes);

}  // namespace pictrel

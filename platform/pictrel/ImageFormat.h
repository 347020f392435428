#pragma once

#include "platform/pictrel/ImageSource.h"

#include <cstdint>
#include <optional>
#include <span>

namespace pictrel {

// The format named by the file's first bytes: the JPEG and PNG signatures, or an ISO
// media "ftyp" box whose major brand is a HEIF one. Pure; any thread.
std::optional<ImageFormat> sniffImageFormat(std::span<const std::uint8_t> bytes);

// False when a length the file declares runs past the bytes that remain: a PNG chunk, a
// JPEG segment before the scan, a top-level HEIF box. Checked before a decoder sees the
// file, so that a header lying about what follows cannot make it allocate or wait for
// data that is not there. A file cut short inside its image data passes; the decoder
// reports it.
// Pure; any thread.
bool declaredLengthsFit(std::span<const std::uint8_t> bytes, ImageFormat format);

}  // namespace pictrel

#pragma once

#include "platform/files/ZqURL.h"
#include "platform/lattica/Image.h"
#include "platform/plist/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Pictrel: image files and their thumbnails. A source holds the bytes of one HEIC, JPEG
// or PNG file; images and thumbnails are decoded from it on the caller's thread and
// handed out as Lattica bitmaps in 8-bit sRGB. Sources are immutable and may be shared
// between threads.

// Thumbnail option keys. Values: Booleans, and a number for the maximum pixel size.
inline constexpr const char* kJvImageSourceCreateThumbnailFromImageAlways =
    "kJvImageSourceCreateThumbnailFromImageAlways";
inline constexpr const char* kJvImageSourceCreateThumbnailFromImageIfAbsent =
    "kJvImageSourceCreateThumbnailFromImageIfAbsent";
inline constexpr const char* kJvImageSourceCreateThumbnailWithTransform = "kJvImageSourceCreateThumbnailWithTransform";
inline constexpr const char* kJvImageSourceThumbnailMaxPixelSize = "kJvImageSourceThumbnailMaxPixelSize";

enum class ImageFormat { jpeg, png, heif };

class JvImageSource {
public:
    JvImageSource(std::shared_ptr<const std::vector<std::uint8_t>> bytes, ImageFormat format)
        : _bytes(std::move(bytes)), _format(format) {}
    std::span<const std::uint8_t> bytes() const { return *_bytes; }
    const std::shared_ptr<const std::vector<std::uint8_t>>& sharedBytes() const { return _bytes; }
    ImageFormat format() const { return _format; }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> _bytes;
    ImageFormat _format;
};
using JvImageSourceRef = std::shared_ptr<const JvImageSource>;

// None for a missing file, anything but a regular file (a folder, a FIFO, a device), a
// file above the size limit, or bytes that are not HEIC, JPEG or PNG. The file is read
// once, here; options are ignored.
JvImageSourceRef JvImageSourceCreateWithURL(const ZqURL& url, const plist::Dictionary* options);
JvImageSourceRef JvImageSourceCreateWithData(std::span<const std::uint8_t> data, const plist::Dictionary* options);

// The image as stored (the file's orientation is not applied), or none when it cannot be
// decoded: damaged or truncated data, more pixels than the limit, an index other than 0.
JvImageRef JvImageSourceCreateImageAtIndex(const JvImageSourceRef& source, std::size_t index,
                                           const plist::Dictionary* options);

// A thumbnail whose longer side is at most the maximum pixel size (never enlarged).
// "From image always" decodes the picture itself, shrinking on load where the format
// allows; "if absent" uses a thumbnail embedded in the file when there is one; with
// neither, only an embedded thumbnail is returned. "With transform" applies the file's
// orientation. None as for images, or when no thumbnail may be made.
JvImageRef JvImageSourceCreateThumbnailAtIndex(const JvImageSourceRef& source, std::size_t index,
                                               const plist::Dictionary* options);

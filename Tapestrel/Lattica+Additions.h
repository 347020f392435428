#pragma once

#include "Tapestrel/TapestrelError.h"

#include "platform/basilon/ZqError.h"
#include "platform/files/ZqURL.h"
#include "platform/lattica/BitmapContext.h"
#include "platform/lattica/Image.h"
#include "platform/plist/Expected.h"
#include "platform/runtime/SourceLocation.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// The package's image tools: whole images and bounded thumbnails read from files, and the
// solid-colour image over memory of its own that stands in when no picture can be read.
// Stateless apart from the fallback colour; every function runs on the caller's thread.
namespace tapestrel {

template <class T>
using Result = plist::Expected<T, Error>;

// The image at index 0 of the file, as stored. Fails with a DecodingError whose debug
// description is "Failed to create JvImageSource from " or "Failed to create JvImage from "
// and the path.
Result<JvImageRef> loadImage(const ZqURL& url);

// A thumbnail decoded straight from the file at a reduced size, its longer side at most the
// larger of the two sides asked for (points count as pixels), the file's orientation
// applied. Fails with TapestrelError.
Result<JvImageRef> loadThumbnail(const ZqURL& url, JvSize size);

// A drawing step: fills the bitmap through the context; an error it returns ends the
// image, and the memory is given back.
using DrawStep = std::function<std::optional<Error>(JvContext&)>;

enum class HasAlpha : bool { no, yes };

// An image of width x height pixels (each truncated to a whole number), 8 bits per
// component, 4 bytes per pixel, rows padded to a multiple of 64 bytes, 32-bit little-endian
// with premultiplied alpha first (or the first byte skipped without alpha). Its pixels live
// in an anonymous mapping that becomes read-only once drawn and is unmapped when the last
// holder of the image lets it go. A size that is not finite, below one pixel or above the
// memory limit is refused before anything is mapped.
Result<JvImageRef> makeSolidColorImage(JvFloat width, JvFloat height, JvColorSpaceRef colorSpace, HasAlpha hasAlpha,
                                       const DrawStep& draw);

// The mapped, drawn, read-only memory behind such an image, owned by the returned provider.
Result<JvDataProviderRef> makeMappedDataProvider(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                                                 std::size_t bytesPerRow, JvColorSpaceRef colorSpace, JvBitmapInfo info,
                                                 const DrawStep& draw);

// The graphics error: domain "LatticaErrorDomain", `code`, and "<file name>:<line>" of the
// failing step under ZqDebugDescriptionErrorKey.
inline constexpr const char* kLatticaErrorDomain = "LatticaErrorDomain";
ZqErrorRef latticaError(std::int32_t code, runtime::SourceLocation where = runtime::SourceLocation::current());
ZqErrorRef latticaError(std::int32_t code, std::string_view file, std::int64_t line);

// Red 65, green 105, blue 170 (of 255), opaque, in the generic RGB space; made once.
const JvColorRef& fallbackWallpaperColor();

// The byte layout of a solid-colour image of a requested size. Pure.
struct SolidColorLayout {
    std::size_t width;
    std::size_t height;
    std::size_t bytesPerRow;  // the largest multiple of 64 not above width * 4 + 63
    std::size_t byteCount;    // bytesPerRow * height
    friend bool operator==(const SolidColorLayout&, const SolidColorLayout&) = default;
};
// Larger images would be fallbacks the size of a photograph library; refused.
inline constexpr std::size_t kMaxSolidColorBytes = std::size_t(256) << 20;
// The layout, or a POSIX-domain error (EINVAL for a size that is not finite or below one
// pixel, EOVERFLOW above kMaxSolidColorBytes) that says which size was refused.
plist::Expected<SolidColorLayout, ZqErrorRef> solidColorLayout(JvFloat width, JvFloat height);

inline constexpr JvBitmapInfo kSolidColorInfoWithAlpha = kJvBitmapByteOrder32Little | kJvImageAlphaPremultipliedFirst;
inline constexpr JvBitmapInfo kSolidColorInfoOpaque = kJvBitmapByteOrder32Little | kJvImageAlphaNoneSkipFirst;

}  // namespace tapestrel

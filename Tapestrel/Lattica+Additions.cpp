/*
 * Reads images and thumbnails from files through the image-source calls, and builds a solid-colour
 * image over an anonymous memory mapping. solidColorLayout checks and sizes the request.
 * makeMappedDataProvider maps the bytes, hands them to a data provider, draws through a bitmap
 * context and makes the memory read-only. makeSolidColorImage wraps that provider in an image with
 * the same layout. Graphics failures become latticaError values carrying the calling file name and
 * line, and the fallback colour is built once on first use and shared.
 */
#include "Tapestrel/Lattica+Additions.h"

#include "platform/KernelMemory.h"
#include "platform/Pictrel.h"

#include <cerrno>
#include <cmath>

namespace tapestrel {

namespace {

// The single code every graphics failure here carries; the call site's file and line, filled in by
// latticaError's default argument, tell the failures apart.
constexpr std::int32_t kGraphicsFailure = 1000;

// The debug description names the refused width and height, so the log shows which request was
// malformed or too large.
ZqErrorRef refusedSize(int errorNumber, JvFloat width, JvFloat height) {
    return ZqError::make(ZqPOSIXErrorDomain, errorNumber,
                         {{ZqDebugDescriptionErrorKey, "Refused a solid-color image of " + JvFloatText(width) + " x " +
                                                           JvFloatText(height) + " pixels"}});
}

// The path is appended directly to the failure text, so that text must end with its own separator,
// as both callers' texts end in a space.
DecodingError readError(const char* failure, const ZqURL& url) {
    return DecodingError{DecodingError::Kind::dataCorrupted, {}, failure + url.path()};
}

// Unmaps exactly the mapping it was given, once, from the provider's release.
void unmapPixels(void*, const void* data, std::size_t size) { kernel::munmap(const_cast<void*>(data), size); }

}  // namespace

// Only index 0 is read. The source step and the image step each fail with their own text, so the
// log shows which one failed.
Result<JvImageRef> loadImage(const ZqURL& url) {
    const auto source = JvImageSourceCreateWithURL(url, nullptr);
    if (!source) return plist::unexpected(Error(readError("Failed to create JvImageSource from ", url)));
    auto image = JvImageSourceCreateImageAtIndex(source, 0, nullptr);
    if (!image) return plist::unexpected(Error(readError("Failed to create JvImage from ", url)));
    return image;
}

// The thumbnail is made even when the file carries none of its own, turned by the file's
// orientation, and capped by the larger requested side: 300 x 200 asks for at most 300 pixels on
// the longer side.
Result<JvImageRef> loadThumbnail(const ZqURL& url, JvSize size) {
    const auto source = JvImageSourceCreateWithURL(url, nullptr);
    if (!source) return plist::unexpected(Error(TapestrelError::couldNotCreateImageSource));
    const plist::Dictionary options{
        {kJvImageSourceCreateThumbnailFromImageAlways, plist::Value(true)},
        {kJvImageSourceCreateThumbnailWithTransform, plist::Value(true)},
        {kJvImageSourceThumbnailMaxPixelSize, plist::Value(double(std::max(size.width, size.height)))},
    };
    auto thumbnail = JvImageSourceCreateThumbnailAtIndex(source, 0, &options);
    if (!thumbnail) return plist::unexpected(Error(TapestrelError::couldNotCreateThumbnail));
    return thumbnail;
}

// Non-finite and sub-pixel sizes get EINVAL before any arithmetic; NaN fails isfinite, so it never
// reaches the comparisons.
plist::Expected<SolidColorLayout, ZqErrorRef> solidColorLayout(JvFloat width, JvFloat height) {
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1)
        return plist::unexpected(refusedSize(EINVAL, width, height));
    // Compared as floating values first, so that no conversion below can overflow.
    const double limit = double(kMaxSolidColorBytes);
    // A row alone, or the height alone, above the limit can never fit. Both checks also keep the
    // size_t conversions below in range.
    if (width * 4 + 63 > limit || height > limit) return plist::unexpected(refusedSize(EOVERFLOW, width, height));
    // Fractions are dropped: 10.7 becomes 10.
    const auto wholeWidth = std::size_t(width);
    const auto wholeHeight = std::size_t(height);
    // Rounds the row up to a multiple of 64: width 10 gives 40 + 63 = 103, then 103 / 64 = 1, so
    // 64 bytes; width 16 gives exactly 64.
    const std::size_t bytesPerRow = (wholeWidth * 4 + 63) / 64 * 64;
    // Dividing rather than multiplying keeps the check itself from overflowing. wholeHeight is at
    // least 1 here, so the divisor is never zero. For example, 64-byte rows allow up to 4194304
    // rows.
    if (bytesPerRow > kMaxSolidColorBytes / wholeHeight)
        return plist::unexpected(refusedSize(EOVERFLOW, width, height));
    return SolidColorLayout{wholeWidth, wholeHeight, bytesPerRow, bytesPerRow * wholeHeight};
}

Result<JvDataProviderRef> makeMappedDataProvider(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                                                 std::size_t bytesPerRow, JvColorSpaceRef colorSpace, JvBitmapInfo info,
                                                 const DrawStep& draw) {
    // Precondition: bytesPerRow * height must not overflow, and bytesPerRow must hold a row of
    // width pixels; solidColorLayout guarantees both for makeSolidColorImage.
    const std::size_t byteCount = bytesPerRow * height;
    // Anonymous private pages start zero-filled, so with no draw step every pixel stays zero.
    void* memory = kernel::mmap(nullptr, byteCount, PROT_READ | PROT_WRITE, MAP_ANONYMOUS | MAP_PRIVATE, -1, 0);
    // The errno left by the failed mmap becomes the POSIX error code.
    if (memory == MAP_FAILED) return plist::unexpected(Error(ZqError::make(ZqPOSIXErrorDomain, errno)));

    // Passing unmapPixels as the release callback makes the provider responsible for unmapping
    // from here on.
    auto provider = JvDataProviderCreateWithData(nullptr, memory, byteCount, unmapPixels);
    if (!provider) {
        // No provider exists to release the mapping, so it is unmapped here by hand.
        kernel::munmap(memory, byteCount);
        return plist::unexpected(Error(latticaError(kGraphicsFailure)));
    }
    // From here on the provider owns the mapping: every early return unmaps it.
    auto context =
        JvBitmapContextCreate(memory, width, height, bitsPerComponent, bytesPerRow, std::move(colorSpace), info);
    if (!context) return plist::unexpected(Error(latticaError(kGraphicsFailure)));
    if (draw) {
        // The draw step's own error passes through unchanged, and dropping the provider on return
        // unmaps the memory.
        if (auto failure = draw(*context)) return plist::unexpected(std::move(*failure));
    }
    // Once drawn the pixels never change; the result is not examined, as a failure would
    // only leave the memory writable.
    kernel::vm_protect(kernel::mach_task_self(), kernel::vm_address_t(memory), byteCount, true, kernel::VM_PROT_READ);
    // The bitmap context ends with this scope, while the pixel memory stays with the returned
    // provider.
    return JvDataProviderRef(std::move(provider));
}

Result<JvImageRef> makeSolidColorImage(JvFloat width, JvFloat height, JvColorSpaceRef colorSpace, HasAlpha hasAlpha,
                                       const DrawStep& draw) {
    const auto layout = solidColorLayout(width, height);
    if (!layout) return plist::unexpected(Error(layout.error()));
    // Both choices use 32-bit little-endian pixels; they differ only in whether the first byte is
    // premultiplied alpha or skipped.
    const JvBitmapInfo info = hasAlpha == HasAlpha::yes ? kSolidColorInfoWithAlpha : kSolidColorInfoOpaque;
    // Uses 8 bits per component and the layout's padded row, so the mapped memory matches what
    // JvImageCreate below is told.
    auto provider =
        makeMappedDataProvider(layout->width, layout->height, 8, layout->bytesPerRow, colorSpace, info, draw);
    // Provider errors are already in Error form and pass through.
    if (!provider) return plist::unexpected(provider.error());
    // 32 bits per pixel and the same row stride tie the image to the drawn bytes. The provider is
    // moved in, so the image becomes its holder.
    auto image = JvImageCreate(layout->width, layout->height, 8, 32, layout->bytesPerRow, std::move(colorSpace), info,
                               std::move(provider.value()), nullptr, false, JvColorRenderingIntent::defaultIntent);
    if (!image) return plist::unexpected(Error(latticaError(kGraphicsFailure)));
    return image;
}

ZqErrorRef latticaError(std::int32_t code, std::string_view file, std::int64_t line) {
    const auto slash = file.find_last_of('/');
    const auto name = slash == std::string_view::npos ? file : file.substr(slash + 1);
    return ZqError::make(kLatticaErrorDomain, std::int64_t(code),
                         {{ZqDebugDescriptionErrorKey, std::string(name) + ":" + std::to_string(line)}});
}

// The default argument is evaluated at each call site, so the reported file and line are the
// caller's.
ZqErrorRef latticaError(std::int32_t code, runtime::SourceLocation where) {
    return latticaError(code, where.file_name(), where.line());
}

// A function-local static, so the colour is created once, on the first call, and the returned
// reference stays valid afterwards.
const JvColorRef& fallbackWallpaperColor() {
    static const JvColorRef color = JvColorCreateGenericRGB(65.0 / 255.0, 105.0 / 255.0, 170.0 / 255.0, 1.0);
    return color;
}

}  // namespace tapestrel

/*
 * Implements the public source calls. A source is made from a file, or from a copy of the caller's
 * data, capped at the configured byte limit. It is kept only when its first bytes name a known
 * format. The image and thumbnail calls turn their options into a DecodeRequest and hand the
 * source's shared bytes, its format and the current limits to decodeShared. Each call first checks
 * its own fault and answers none when that fault is set.
 */
#include "platform/pictrel/ImageSource.h"

#include "platform/pictrel/Decoding.h"
#include "platform/pictrel/FileReading.h"
#include "platform/pictrel/ImageFormat.h"
#include "platform/pictrel/PictrelControl.h"
#include "platform/pictrel/SharedDecodes.h"

#include <cmath>

namespace {

// A missing dictionary, a missing key or a value that is not a Boolean all read as false.
bool booleanOption(const plist::Dictionary* options, const char* key) {
    if (!options) return false;
    const auto* value = options->find(key);
    return value && value->asBool().value_or(false);
}

// The bound as a whole number of pixels; a bound below one pixel allows no thumbnail.
std::optional<std::uint64_t> maxPixelSize(const plist::Dictionary* options, bool& isValid) {
    isValid = true;
    if (!options) return std::nullopt;
    const auto* value = options->find(kJvImageSourceThumbnailMaxPixelSize);
    if (!value) return std::nullopt;
    const auto number = value->asDouble();
    // A non-number, NaN, an infinity or anything below one marks the option invalid, and the
    // thumbnail call then answers none instead of ignoring the option.
    if (!number || !std::isfinite(*number) || *number < 1) {
        isValid = false;
        return std::nullopt;
    }
    // A bound of 2.7 becomes 2, and anything above 1e9 is clamped there first so the conversion to
    // an integer cannot overflow.
    return std::uint64_t(std::min(*number, 1e9));
}

JvImageSourceRef makeSource(pictrel::FileBytes bytes) {
    const auto format = pictrel::sniffImageFormat(*bytes);
    if (!format) return nullptr;
    return std::make_shared<const JvImageSource>(std::move(bytes), *format);
}

}  // namespace

JvImageSourceRef JvImageSourceCreateWithURL(const ZqURL& url, const plist::Dictionary*) {
    if (pictrel::isFaultSet(pictrel::Fault::noSource)) return nullptr;
    auto bytes = pictrel::readRegularFile(url.path(), pictrel::limits().maxFileBytes);
    if (!bytes) return nullptr;
    return makeSource(std::move(bytes.value()));
}

JvImageSourceRef JvImageSourceCreateWithData(std::span<const std::uint8_t> data, const plist::Dictionary*) {
    if (pictrel::isFaultSet(pictrel::Fault::noSource)) return nullptr;
    // The size is checked before the copy, so an oversized buffer is never duplicated.
    if (data.size() > pictrel::limits().maxFileBytes) return nullptr;
    return makeSource(std::make_shared<const std::vector<std::uint8_t>>(data.begin(), data.end()));
}

JvImageRef JvImageSourceCreateImageAtIndex(const JvImageSourceRef& source, std::size_t index,
                                           const plist::Dictionary*) {
    if (!source || index != 0 || pictrel::isFaultSet(pictrel::Fault::noImage)) return nullptr;
    return pictrel::decodeShared(source->sharedBytes(), source->format(), {}, pictrel::limits());
}

JvImageRef JvImageSourceCreateThumbnailAtIndex(const JvImageSourceRef& source, std::size_t index,
                                               const plist::Dictionary* options) {
    if (!source || index != 0 || pictrel::isFaultSet(pictrel::Fault::noThumbnail)) return nullptr;
    bool isValid = true;
    pictrel::DecodeRequest request;
    request.maxPixelSize = maxPixelSize(options, isValid);
    if (!isValid) return nullptr;
    request.applyOrientation = booleanOption(options, kJvImageSourceCreateThumbnailWithTransform);
    // Always wins when both Booleans are set; with neither set, the request asks only for an
    // embedded thumbnail.
    if (booleanOption(options, kJvImageSourceCreateThumbnailFromImageAlways))
        request.embedded = pictrel::EmbeddedThumbnail::never;
    else if (booleanOption(options, kJvImageSourceCreateThumbnailFromImageIfAbsent))
        request.embedded = pictrel::EmbeddedThumbnail::ifPresent;
    else
        request.embedded = pictrel::EmbeddedThumbnail::only;
    return pictrel::decodeShared(source->sharedBytes(), source->format(), request, pictrel::limits());
}

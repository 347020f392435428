// Fuzz target for the picture decoding behind the desktop-picture package: any bytes are
// offered as a picture and read the ways the package and the snapshot provider read them.
// Every answer is allowed except a crash, a hang, a leak or a sanitizer report.
#include "platform/Pictrel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void readEveryWay(const JvImageSourceRef& source) {
    JvImageSourceCreateImageAtIndex(source, 0, nullptr);
    const plist::Dictionary fromImage{
        {kJvImageSourceCreateThumbnailFromImageAlways, plist::Value(true)},
        {kJvImageSourceCreateThumbnailWithTransform, plist::Value(true)},
        {kJvImageSourceThumbnailMaxPixelSize, plist::Value(64.0)},
    };
    JvImageSourceCreateThumbnailAtIndex(source, 0, &fromImage);
    const plist::Dictionary embeddedFirst{
        {kJvImageSourceCreateThumbnailFromImageIfAbsent, plist::Value(true)},
        {kJvImageSourceThumbnailMaxPixelSize, plist::Value(32.0)},
    };
    JvImageSourceCreateThumbnailAtIndex(source, 0, &embeddedFirst);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small limits keep each input cheap; the limits themselves are exercised as well.
    static const bool limited = [] {
        // libvips would compile its vector code afresh for every resize (its operation cache
        // is off), which under the sanitizers took most of an input's time: the plain C paths
        // decode the same pictures, so the fuzzer spends its time in the decoders.
        ::setenv("VIPS_NOVECTOR", "1", 0);
        pictrel::setLimits({.maxFileBytes = 4u << 20, .maxDecodedPixels = 2048u * 2048u});
        // A decoder's crash must be this target's own, and its code instrumented.
        pictrel::setDecodesInThisProcess(true);
        return true;
    }();
    (void)limited;
    if (const auto source = JvImageSourceCreateWithData({data, size}, nullptr)) readEveryWay(source);
    return 0;
}

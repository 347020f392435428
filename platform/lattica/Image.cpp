/*
 * Builds immutable images over a data provider's bytes and reads single pixels back. JvImageCreate
 * checks the shape against the provider, with overflow guards, before sharing a JvImage.
 * JvImageGetPixel finds the 4-byte pixel from bytesPerRow. It then uses the layout's channel
 * positions to build a straight RGBA value, undoing premultiplication when the layout says alpha
 * is premultiplied.
 */
#include "platform/lattica/Image.h"

#include "platform/lattica/LatticaControl.h"

#include <algorithm>
#include <limits>

JvImageRef JvImageCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent, std::size_t bitsPerPixel,
                         std::size_t bytesPerRow, JvColorSpaceRef space, JvBitmapInfo info, JvDataProviderRef provider,
                         const JvFloat* decode, bool shouldInterpolate, JvColorRenderingIntent intent) {
    if (lattica::isFaultSet(lattica::Fault::imageCreate)) return nullptr;
    if (bitsPerComponent != 8 || bitsPerPixel != 32 || !space || !provider || !pixelLayout(info)) return nullptr;
    // Bounding width by max/4 keeps width * 4 on the next line from overflowing.
    if (width == 0 || height == 0 || width > std::numeric_limits<std::size_t>::max() / 4) return nullptr;
    // bytesPerRow is at least 4 here because width is at least 1, so the division is defined. The
    // check keeps bytesPerRow * height from overflowing.
    if (bytesPerRow < width * 4 || height > std::numeric_limits<std::size_t>::max() / bytesPerRow) return nullptr;
    // The provider must cover every full row, including the padding of the last row.
    if (provider->bytes().size() < bytesPerRow * height) return nullptr;
    return std::make_shared<const JvImage>(width, height, bytesPerRow, std::move(space), info, std::move(provider));
}

std::optional<JvPixel8> JvImageGetPixel(const JvImage& image, std::size_t x, std::size_t y) {
    if (x >= image.width() || y >= image.height()) return std::nullopt;
    const auto layout = pixelLayout(image.bitmapInfo());
    if (!layout) return std::nullopt;
    // Row y begins at y * bytesPerRow. Each pixel is 4 bytes, and the layout gives each channel's
    // position within them.
    const auto pixel = image.dataProvider()->bytes().subspan(y * image.bytesPerRow() + x * 4, 4);
    const auto channel = [&](std::size_t position) { return std::uint8_t(pixel[position]); };
    // Alpha defaults to opaque for layouts without an alpha channel.
    JvPixel8 result{channel(layout->red), channel(layout->green), channel(layout->blue), 255};
    if (layout->alpha) {
        result.alpha = channel(*layout->alpha);
        // Alpha 0 keeps the stored colours and avoids dividing by zero. At alpha 255,
        // premultiplied and straight values are the same.
        if (layout->premultiplied && result.alpha != 0 && result.alpha != 255) {
            const auto unpremultiply = [&](std::uint8_t value) {
                // This rounds to nearest and clamps at 255. For example, value 100 at alpha 128
                // gives (25500 + 64) / 128 = 199.
                return std::uint8_t(std::min(255u, (unsigned(value) * 255u + result.alpha / 2u) / result.alpha));
            };
            result.red = unpremultiply(result.red);
            result.green = unpremultiply(result.green);
            result.blue = unpremultiply(result.blue);
        }
    }
    return result;
}

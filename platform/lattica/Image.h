#pragma once

#include "platform/lattica/BitmapLayout.h"
#include "platform/lattica/ColorSpace.h"
#include "platform/lattica/DataProvider.h"
#include "platform/lattica/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

enum class JvColorRenderingIntent { defaultIntent, absoluteColorimetric, relativeColorimetric, perceptual, saturation };

// An immutable bitmap: its size, pixel layout and colour space over the bytes of a data
// provider, which it holds for its whole life. Shared by reference (JvImageRef); any
// thread may read it.
class JvImage {
public:
    JvImage(std::size_t width, std::size_t height, std::size_t bytesPerRow, JvColorSpaceRef space, JvBitmapInfo info,
            JvDataProviderRef provider)
        : _width(width),
          _height(height),
          _bytesPerRow(bytesPerRow),
          _space(std::move(space)),
          _info(info),
          _provider(std::move(provider)) {}

    std::size_t width() const { return _width; }
    std::size_t height() const { return _height; }
    std::size_t bitsPerComponent() const { return 8; }
    std::size_t bitsPerPixel() const { return 32; }
    std::size_t bytesPerRow() const { return _bytesPerRow; }
    const JvColorSpaceRef& colorSpace() const { return _space; }
    JvBitmapInfo bitmapInfo() const { return _info; }
    const JvDataProviderRef& dataProvider() const { return _provider; }

private:
    std::size_t _width;
    std::size_t _height;
    std::size_t _bytesPerRow;
    JvColorSpaceRef _space;
    JvBitmapInfo _info;
    JvDataProviderRef _provider;
};
using JvImageRef = std::shared_ptr<const JvImage>;

// None when the arguments do not describe a bitmap the layer knows (8 bits per component,
// 32 per pixel, a known layout, rows that hold the width, a provider that holds every row)
// or when the machine makes the call fail (lattica::Fault::imageCreate).
JvImageRef JvImageCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent, std::size_t bitsPerPixel,
                         std::size_t bytesPerRow, JvColorSpaceRef space, JvBitmapInfo info, JvDataProviderRef provider,
                         const JvFloat* decode, bool shouldInterpolate, JvColorRenderingIntent intent);

// One pixel as straight (not premultiplied) 8-bit red, green, blue and alpha.
struct JvPixel8 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
    friend bool operator==(const JvPixel8&, const JvPixel8&) = default;
};

// The pixel at column x, row y counted from the top row; none outside the image.
std::optional<JvPixel8> JvImageGetPixel(const JvImage& image, std::size_t x, std::size_t y);

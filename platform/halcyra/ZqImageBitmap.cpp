#include "platform/halcyra/ZqImageBitmap.h"

#include "platform/lattica/Image.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace halcyra {
namespace {

std::uint32_t premultipliedARGB(const JvPixel8& pixel) {
    auto scaled = [&](std::uint8_t channel) { return (std::uint32_t(channel) * pixel.alpha + 127) / 255; };
    return std::uint32_t(pixel.alpha) << 24 | scaled(pixel.red) << 16 | scaled(pixel.green) << 8 | scaled(pixel.blue);
}

// The pixel at `bytes` as JvImageGetPixel reads it (straight colour), for a layout looked
// up once per image.
JvPixel8 pixelAt(const std::uint8_t* bytes, const PixelLayout& layout) {
    JvPixel8 pixel{bytes[layout.red], bytes[layout.green], bytes[layout.blue], 255};
    if (!layout.alpha) return pixel;
    pixel.alpha = bytes[*layout.alpha];
    if (layout.premultiplied && pixel.alpha != 0 && pixel.alpha != 255) {
        const auto unpremultiply = [&](std::uint8_t value) {
            return std::uint8_t(std::min(255u, (unsigned(value) * 255u + pixel.alpha / 2u) / pixel.alpha));
        };
        pixel.red = unpremultiply(pixel.red);
        pixel.green = unpremultiply(pixel.green);
        pixel.blue = unpremultiply(pixel.blue);
    }
    return pixel;
}

std::shared_ptr<const zentra::Bitmap> convert(const ZqImage& image) {
    const ZqImageRep* best = nullptr;
    for (const auto& rep : image.representations()) {
        if (rep.bitmap && (!best || rep.bitmap->width() > best->bitmap->width())) best = &rep;
    }
    if (!best || best->bitmap->width() == 0 || best->bitmap->height() == 0) return nullptr;
    const JvImage& source = *best->bitmap;
    auto bitmap = std::make_shared<zentra::Bitmap>();
    bitmap->width = static_cast<int>(source.width());
    bitmap->height = static_cast<int>(source.height());
    // A zero or missing point size draws one point per pixel.
    bitmap->scale = image.size().width > 0 ? double(source.width()) / image.size().width : 1.0;
    const auto layout = pixelLayout(source.bitmapInfo());
    if (!layout) return nullptr;
    const auto bytes = source.dataProvider()->bytes();
    bitmap->pixels.resize(source.width() * source.height());
    std::uint32_t* to = bitmap->pixels.data();
    for (std::size_t y = 0; y < source.height(); ++y) {
        const auto row = bytes.subspan(y * source.bytesPerRow(), source.width() * 4);
        for (std::size_t x = 0; x < source.width(); ++x) *to++ = premultipliedARGB(pixelAt(reinterpret_cast<const std::uint8_t*>(row.data()) + x * 4, *layout));
    }
    return bitmap;
}

struct Converted {
    std::weak_ptr<const ZqImage> image;
    std::shared_ptr<const zentra::Bitmap> bitmap;
};

}  // namespace

std::shared_ptr<const zentra::Bitmap> bitmapOf(const ZqImageRef& image) {
    static std::map<const ZqImage*, Converted> cache;
    for (auto it = cache.begin(); it != cache.end();) it = it->second.image.expired() ? cache.erase(it) : std::next(it);
    if (!image) return nullptr;
    if (auto found = cache.find(image.get()); found != cache.end()) return found->second.bitmap;
    auto bitmap = convert(*image);
    cache[image.get()] = {image, bitmap};
    return bitmap;
}

}  // namespace halcyra

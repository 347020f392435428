#include "platform/halcyra/ZqImageBitmap.h"

#include "platform/lattica/Image.h"

#include <iterator>
#include <map>

namespace halcyra {
namespace {

std::uint32_t premultipliedARGB(const JvPixel8& pixel) {
    auto scaled = [&](std::uint8_t channel) { return (std::uint32_t(channel) * pixel.alpha + 127) / 255; };
    return std::uint32_t(pixel.alpha) << 24 | scaled(pixel.red) << 16 | scaled(pixel.green) << 8 | scaled(pixel.blue);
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
    bitmap->pixels.reserve(source.width() * source.height());
    for (std::size_t y = 0; y < source.height(); ++y) {
        for (std::size_t x = 0; x < source.width(); ++x) {
            const auto pixel = JvImageGetPixel(source, x, y);
            if (!pixel) return nullptr;
            bitmap->pixels.push_back(premultipliedARGB(*pixel));
        }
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

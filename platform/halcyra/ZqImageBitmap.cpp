#include "platform/halcyra/ZqImageBitmap.h"

#include "platform/lattica/Image.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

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

// The representations that hold a bitmap, narrowest first.
std::vector<const ZqImageRep*> drawnRepresentations(const ZqImage& image) {
    std::vector<const ZqImageRep*> reps;
    for (const auto& rep : image.representations())
        if (rep.bitmap) reps.push_back(&rep);
    std::stable_sort(reps.begin(), reps.end(),
                     [](const ZqImageRep* a, const ZqImageRep* b) { return a->bitmap->width() < b->bitmap->width(); });
    return reps;
}

bool channelAboveAlpha(const std::uint32_t* words, std::size_t count);

std::shared_ptr<zentra::Bitmap> convert(const JvImage& source, double pointWidth) {
    if (source.width() == 0 || source.height() == 0) return nullptr;
    auto bitmap = std::make_shared<zentra::Bitmap>();
    bitmap->width = static_cast<int>(source.width());
    bitmap->height = static_cast<int>(source.height());
    // A zero or missing point size draws one point per pixel.
    bitmap->scale = pointWidth > 0 ? double(source.width()) / pointWidth : 1.0;
    const auto layout = pixelLayout(source.bitmapInfo());
    if (!layout) return nullptr;
    const auto bytes = source.dataProvider()->bytes();
    // Filled as converted, so that the pixels are written once (a resize would clear them first).
    auto& pixels = bitmap->pixels;
    pixels.reserve(source.width() * source.height());
    // Words already in the painter's order (little-endian, alpha or the skipped byte on top),
    // as in rows padded past their pixels: copied a row at a time, then made opaque, or kept
    // where no channel is above its alpha.
    const bool painterOrder = layout->red == 2 && layout->green == 1 && layout->blue == 0 &&
                              (!layout->alpha || (*layout->alpha == 3 && layout->premultiplied));
    for (std::size_t y = 0; y < source.height(); ++y) {
        const auto row = bytes.subspan(y * source.bytesPerRow(), source.width() * 4);
        const auto* from = reinterpret_cast<const std::uint8_t*>(row.data());
        if (painterOrder) {
            const std::size_t start = pixels.size();
            pixels.resize(start + source.width());
            std::memcpy(pixels.data() + start, from, source.width() * 4);
            if (!layout->alpha) {
                for (std::size_t x = start; x < pixels.size(); ++x) pixels[x] |= 0xFF000000u;
                continue;
            }
            if (!channelAboveAlpha(pixels.data() + start, source.width())) continue;
            pixels.resize(start);  // converted pixel by pixel below
        }
        if (layout->alpha) {
            const std::size_t alpha = *layout->alpha;
            for (const auto* pixel = from; pixel != from + source.width() * 4; pixel += 4) {
                const std::uint8_t a = pixel[alpha], r = pixel[layout->red], g = pixel[layout->green],
                                   b = pixel[layout->blue];
                // Premultiplied channels no larger than their alpha come back unchanged from
                // straight colour and back; anything else takes the long way.
                if (layout->premultiplied && r <= a && g <= a && b <= a)
                    pixels.push_back(std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b);
                else
                    pixels.push_back(premultipliedARGB(pixelAt(pixel, *layout)));
            }
            continue;
        }
        // Opaque pixels: premultiplying by full alpha leaves every channel as it is.
        for (const auto* pixel = from; pixel != from + source.width() * 4; pixel += 4)
            pixels.push_back(0xFF000000u | std::uint32_t(pixel[layout->red]) << 16 |
                             std::uint32_t(pixel[layout->green]) << 8 | pixel[layout->blue]);
    }
    return bitmap;
}

// Whether any of `count` premultiplied words (alpha in the top byte) has a colour channel
// above its alpha.
bool channelAboveAlpha(const std::uint32_t* words, std::size_t count) {
    std::size_t i = 0;
    std::uint32_t above = 0;
#ifdef __SSE2__
    // Four words at a time: alpha copied into every byte of its word is the bytewise
    // maximum of the word exactly when no channel is above it.
    __m128i differs = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
        __m128i alpha = _mm_srli_epi32(four, 24);
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        differs = _mm_or_si128(differs, _mm_xor_si128(_mm_max_epu8(four, alpha), alpha));
    }
    above = _mm_movemask_epi8(_mm_cmpeq_epi8(differs, _mm_setzero_si128())) != 0xFFFF;
#endif
    for (; i < count; ++i) {
        const std::uint32_t word = words[i], a = word >> 24;
        above |= std::uint32_t(((word >> 16) & 0xFFu) > a) | std::uint32_t(((word >> 8) & 0xFFu) > a) |
                 std::uint32_t((word & 0xFFu) > a);
    }
    return above != 0;
}

// The source's pixels as words, when they are already what the painter reads: rows without
// padding of native-endian words alpha first, little-endian (this machine's order), either
// opaque with every skipped byte at 255 or premultiplied with no channel above its alpha
// (what a conversion would leave unchanged). None when the pixels need converting.
const std::uint32_t* borrowableWords(const JvImage& source) {
    static_assert(std::endian::native == std::endian::little);
    const JvBitmapInfo info = source.bitmapInfo();
    if ((info & kJvBitmapByteOrderMask) != kJvBitmapByteOrder32Little) return nullptr;
    const JvBitmapInfo alpha = info & kJvBitmapAlphaInfoMask;
    if (alpha != kJvImageAlphaNoneSkipFirst && alpha != kJvImageAlphaPremultipliedFirst) return nullptr;
    if (source.bytesPerRow() != source.width() * 4 || !source.dataProvider()) return nullptr;
    const auto bytes = source.dataProvider()->bytes();
    const std::size_t count = source.width() * source.height();
    if (bytes.size() < count * 4 || reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(std::uint32_t) != 0)
        return nullptr;
    const auto* words = reinterpret_cast<const std::uint32_t*>(bytes.data());
    // Checked a run of words at a time, without a branch for each (so that the compiler can
    // check several words at once).
    constexpr std::size_t kRun = 1024;
    for (std::size_t start = 0; start < count; start += kRun) {
        const std::size_t end = std::min(count, start + kRun);
        std::uint32_t unfit = 0;
        if (alpha == kJvImageAlphaNoneSkipFirst) {
            std::uint32_t all = 0xFFFFFFFFu;
            for (std::size_t i = start; i < end; ++i) all &= words[i];
            unfit = (all >> 24) != 0xFFu;
        } else {
            unfit = channelAboveAlpha(words + start, end - start);
        }
        if (unfit) return nullptr;
    }
    return words;
}

// A bitmap over `words`, the pixels of `source` that borrowableWords accepted.
std::shared_ptr<zentra::Bitmap> lend(const std::shared_ptr<const JvImage>& source, const std::uint32_t* words,
                                     double pointWidth) {
    auto bitmap = std::make_shared<zentra::Bitmap>();
    bitmap->width = static_cast<int>(source->width());
    bitmap->height = static_cast<int>(source->height());
    bitmap->scale = pointWidth > 0 ? double(source->width()) / pointWidth : 1.0;
    bitmap->borrowed = words;
    bitmap->lender = source;
    return bitmap;
}

// Images that draw the same bitmaps at the same point width (the machine hands out a new
// image for each display showing one enclosure picture) share one conversion.
// A borrowing bitmap holds its source, so the cache holds it weakly (it is made again,
// without copying, once no view shows it); the pixels it lends, found fit once, are kept,
// since an image's pixels never change.
struct Converted {
    std::weak_ptr<const JvImage> source;
    std::shared_ptr<const zentra::Bitmap> bitmap;
    std::weak_ptr<const zentra::Bitmap> borrowing;
    const std::uint32_t* lent = nullptr;
    std::shared_ptr<const zentra::LargerDrawings> larger;
};
// The drawn bitmap, the larger ones (narrowest first) and the point width.
using ConversionKey = std::pair<std::vector<const JvImage*>, double>;

// Conversions are made on the main actor and, for a larger drawing, wherever a painter first
// draws it.
std::mutex conversionsMutex;
std::map<ConversionKey, Converted>& conversions() {
    static std::map<ConversionKey, Converted> cache;
    return cache;
}

std::shared_ptr<const zentra::Bitmap> withLarger(std::shared_ptr<zentra::Bitmap> bitmap,
                                                 const std::shared_ptr<const zentra::LargerDrawings>& larger) {
    if (bitmap) bitmap->larger = larger;
    return bitmap;
}

// The bitmap of `source` drawn at `pointWidth`, converted once while it is drawn; a new
// conversion takes the larger drawings `larger` makes.
using MakeLarger = std::function<std::shared_ptr<const zentra::LargerDrawings>()>;
std::shared_ptr<const zentra::Bitmap> bitmapOfSource(const std::shared_ptr<const JvImage>& source, double pointWidth,
                                                     const ConversionKey& key, const MakeLarger& larger) {
    std::lock_guard guard(conversionsMutex);
    auto& cache = conversions();
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.source.expired() ? cache.erase(it) : std::next(it);
    if (auto found = cache.find(key); found != cache.end()) {
        if (found->second.bitmap) return found->second.bitmap;
        if (auto kept = found->second.borrowing.lock()) return kept;
        if (found->second.lent) {
            auto borrowing = withLarger(lend(source, found->second.lent, pointWidth), found->second.larger);
            found->second.borrowing = borrowing;
            return borrowing;
        }
    }
    const auto drawings = larger ? larger() : nullptr;
    if (const auto* words = borrowableWords(*source)) {
        auto borrowing = withLarger(lend(source, words, pointWidth), drawings);
        cache[key] = {source, nullptr, borrowing, words, drawings};
        return borrowing;
    }
    auto bitmap = withLarger(convert(*source, pointWidth), drawings);
    cache[key] = {source, bitmap, {}, nullptr, drawings};
    return bitmap;
}

}  // namespace

std::shared_ptr<const zentra::Bitmap> bitmapOf(const ZqImageRef& image) {
    if (!image) return nullptr;
    const auto reps = drawnRepresentations(*image);
    if (reps.empty()) return nullptr;
    const double pointWidth = image->size().width > 0 ? image->size().width : 0;
    ConversionKey key{{}, pointWidth};
    for (const auto* rep : reps) key.first.push_back(rep->bitmap.get());
    // The wider representations are drawn only when a painter fills more pixels than the
    // narrowest has (a picture shown on a denser screen).
    MakeLarger larger;
    if (reps.size() > 1) {
        larger = [&reps, pointWidth] {
            std::vector<zentra::LargerDrawings::Drawing> drawings;
            for (std::size_t i = 1; i < reps.size(); ++i) {
                std::shared_ptr<const JvImage> source = reps[i]->bitmap;
                drawings.push_back({static_cast<int>(source->width()), [source, pointWidth] {
                                        return bitmapOfSource(source, pointWidth, {{source.get()}, pointWidth}, {});
                                    }});
            }
            return std::make_shared<const zentra::LargerDrawings>(std::move(drawings));
        };
    }
    return bitmapOfSource(reps.front()->bitmap, pointWidth, key, larger);
}

}  // namespace halcyra

#include "platform/halcyra/ZqImageBitmap.h"

#include "platform/Zentra.h"
#include "platform/lattica/Image.h"
#include "platform/zentra/paint/Snapshot.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A 2 x 1 bitmap: opaque red, then half-transparent white (straight alpha, RGBA bytes).
std::shared_ptr<const JvImage> twoPixels() {
    static const std::array<std::uint8_t, 8> bytes{255, 0, 0, 255, 255, 255, 255, 128};
    auto provider = JvDataProviderCreateWithData(nullptr, bytes.data(), bytes.size(), {});
    return JvImageCreate(2, 1, 8, 32, 8, JvColorSpaceCreateWithName(kJvColorSpaceSRGB), kJvImageAlphaLast, provider,
                         nullptr, false, JvColorRenderingIntent::defaultIntent);
}

class ImageBridge : public RuntimeTest {};

TEST_F(ImageBridge, AnImageBecomesAPremultipliedBitmapAtItsPointScale) {
    const auto source = twoPixels();
    ASSERT_NE(source, nullptr);
    const auto image = ZqImage::initWithJvImage(source, JvSize{1, 0.5});
    const auto bitmap = halcyra::bitmapOf(image);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 2);
    EXPECT_EQ(bitmap->height, 1);
    EXPECT_DOUBLE_EQ(bitmap->scale, 2);
    EXPECT_EQ(bitmap->pixels, (std::vector<std::uint32_t>{0xFFFF0000u, 0x80808080u}));
    // The same image converts once.
    EXPECT_EQ(halcyra::bitmapOf(image), bitmap);
}

TEST_F(ImageBridge, ImagesOfOneBitmapShareAConversionAtTheSamePointWidth) {
    const auto source = twoPixels();
    const auto first = ZqImage::initWithJvImage(source, JvSize{1, 0.5});
    const auto second = ZqImage::withRepresentations(JvSize{1, 0.5}, {ZqImageRep{2, 1, source}});
    const auto wider = ZqImage::initWithJvImage(source, JvSize{2, 1});
    const auto bitmap = halcyra::bitmapOf(first);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(halcyra::bitmapOf(second), bitmap);
    const auto widerBitmap = halcyra::bitmapOf(wider);
    ASSERT_NE(widerBitmap, nullptr);
    EXPECT_NE(widerBitmap, bitmap);
    EXPECT_DOUBLE_EQ(widerBitmap->scale, 1);
    EXPECT_DOUBLE_EQ(bitmap->scale, 2);
    // Another bitmap with the same pixels is converted on its own.
    const auto other = ZqImage::initWithJvImage(twoPixels(), JvSize{1, 0.5});
    EXPECT_NE(halcyra::bitmapOf(other), bitmap);
}

// Pixels already in the painter's layout (little-endian words, alpha first, rows without
// padding) are drawn from where they are, unless a conversion would change them; either way
// the painter reads the same words.
TEST_F(ImageBridge, PixelsInThePaintersLayoutAreBorrowedOnlyWhenAConversionWouldLeaveThemAsTheyAre) {
    constexpr JvBitmapInfo kOpaque = kJvImageAlphaNoneSkipFirst | kJvBitmapByteOrder32Little;
    constexpr JvBitmapInfo kPremultiplied = kJvImageAlphaPremultipliedFirst | kJvBitmapByteOrder32Little;
    struct Case {
        const char* name;
        JvBitmapInfo info;
        std::size_t bytesPerRow;
        std::vector<std::uint32_t> words;  // two pixels, then any padding
        bool borrowed;
        std::vector<std::uint32_t> drawn;
    };
    const Case cases[] = {
        {"opaque", kOpaque, 8, {0xFF102030u, 0xFFC86400u}, true, {0xFF102030u, 0xFFC86400u}},
        {"opaque with a skipped byte below 255",
         kOpaque,
         8,
         {0x00102030u, 0xFFC86400u},
         false,
         {0xFF102030u, 0xFFC86400u}},
        {"premultiplied", kPremultiplied, 8, {0x80404040u, 0x00000000u}, true, {0x80404040u, 0x00000000u}},
        {"premultiplied with a channel above its alpha",
         kPremultiplied,
         8,
         {0x80FF4040u, 0xFF000000u},
         false,
         {0x80804040u, 0xFF000000u}},
        {"padded rows", kOpaque, 12, {0xFF102030u, 0xFFC86400u, 0u}, false, {0xFF102030u, 0xFFC86400u}},
        {"alpha last", kJvImageAlphaNoneSkipLast, 8, {0xFF302010u, 0xFF0064C8u}, false, {0xFF102030u, 0xFFC86400u}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto words = std::make_shared<std::vector<std::uint32_t>>(c.words);
        auto provider = JvDataProviderCreateWithData(nullptr, words->data(), words->size() * 4,
                                                     [words](void*, const void*, std::size_t) {});
        auto source = JvImageCreate(2, 1, 8, 32, c.bytesPerRow, JvColorSpaceCreateWithName(kJvColorSpaceSRGB), c.info,
                                    provider, nullptr, false, JvColorRenderingIntent::defaultIntent);
        ASSERT_NE(source, nullptr);
        auto bitmap = halcyra::bitmapOf(ZqImage::initWithJvImage(source, JvSize{2, 1}));
        ASSERT_NE(bitmap, nullptr);
        ASSERT_EQ(bitmap->pixelCount(), 2u);
        EXPECT_EQ(bitmap->data() == words->data(), c.borrowed);
        EXPECT_EQ(std::vector<std::uint32_t>(bitmap->data(), bitmap->data() + 2), c.drawn);
        if (!c.borrowed) continue;
        // Made again once nothing holds it, it lends the same pixels.
        bitmap.reset();
        bitmap = halcyra::bitmapOf(ZqImage::initWithJvImage(source, JvSize{2, 1}));
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->data(), words->data());
        EXPECT_EQ(std::vector<std::uint32_t>(bitmap->data(), bitmap->data() + 2), c.drawn);
        // A borrowing bitmap keeps the image that lent its pixels alive, and only it does.
        std::weak_ptr<const JvImage> lender = source;
        source.reset();
        provider.reset();
        EXPECT_FALSE(lender.expired());
        bitmap.reset();
        EXPECT_TRUE(lender.expired());
    }
}

// Rows padded past their pixels (as a solid-colour picture's are) are converted row by row:
// the padding is left out, an opaque pixel is made opaque whatever its skipped byte held, and
// a premultiplied row keeps its words unless a channel is above its alpha.
TEST_F(ImageBridge, PaddedRowsConvertWithoutTheirPadding) {
    struct Case {
        const char* name;
        JvBitmapInfo info;
        std::vector<std::uint32_t> words;  // two rows of three pixels, each row then padding
        std::vector<std::uint32_t> drawn;
    };
    const Case cases[] = {
        {"opaque",
         kJvImageAlphaNoneSkipFirst | kJvBitmapByteOrder32Little,
         {0x00102030u, 0x7F405060u, 0xFF708090u, 0xDEADBEEFu, 0x01A0B0C0u, 0xFFD0E0F0u, 0x00010203u, 0xDEADBEEFu},
         {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u, 0xFFD0E0F0u, 0xFF010203u}},
        {"premultiplied, the second row with a channel above its alpha",
         kJvImageAlphaPremultipliedFirst | kJvBitmapByteOrder32Little,
         {0x80404040u, 0x00000000u, 0xFF102030u, 0xDEADBEEFu, 0x80FF4040u, 0x40202020u, 0xFFFFFFFFu, 0xDEADBEEFu},
         {0x80404040u, 0x00000000u, 0xFF102030u, 0x80804040u, 0x40202020u, 0xFFFFFFFFu}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto words = std::make_shared<std::vector<std::uint32_t>>(c.words);
        auto provider = JvDataProviderCreateWithData(nullptr, words->data(), words->size() * 4,
                                                     [words](void*, const void*, std::size_t) {});
        auto source = JvImageCreate(3, 2, 8, 32, 16, JvColorSpaceCreateWithName(kJvColorSpaceSRGB), c.info, provider,
                                    nullptr, false, JvColorRenderingIntent::defaultIntent);
        ASSERT_NE(source, nullptr);
        const auto bitmap = halcyra::bitmapOf(ZqImage::initWithJvImage(source, JvSize{3, 2}));
        ASSERT_NE(bitmap, nullptr);
        EXPECT_NE(bitmap->data(), words->data());
        EXPECT_EQ(std::vector<std::uint32_t>(bitmap->data(), bitmap->data() + bitmap->pixelCount()), c.drawn);
    }
}

// Pixels are checked a run at a time: one unfit pixel well past the first run is found.
TEST_F(ImageBridge, OneUnfitPixelFarIntoALongRowStopsTheBorrowing) {
    constexpr JvBitmapInfo kOpaque = kJvImageAlphaNoneSkipFirst | kJvBitmapByteOrder32Little;
    constexpr JvBitmapInfo kPremultiplied = kJvImageAlphaPremultipliedFirst | kJvBitmapByteOrder32Little;
    constexpr std::size_t kWidth = 3000;
    struct Case {
        const char* name;
        JvBitmapInfo info;
        std::uint32_t fill;
        std::uint32_t odd;  // at index `at`, or 0: none
        bool borrowed;
        std::size_t at = 2500;
    };
    // The odd word in each of four neighbouring places, each channel above its alpha in turn.
    const Case cases[] = {
        {"opaque", kOpaque, 0xFF102030u, 0, true},
        {"opaque with one skipped byte below 255", kOpaque, 0xFF102030u, 0xFE102030u, false},
        {"premultiplied", kPremultiplied, 0x80404040u, 0, true},
        {"premultiplied with blue above its alpha", kPremultiplied, 0x80404040u, 0x80404081u, false},
        {"premultiplied with green above its alpha", kPremultiplied, 0x80404040u, 0x80408140u, false, 2501},
        {"premultiplied with red above its alpha", kPremultiplied, 0x80404040u, 0x80814040u, false, 2503},
        {"premultiplied with channels equal to their alpha", kPremultiplied, 0x80404040u, 0x80808080u, true, 2502},
        {"clear with a channel above nothing", kPremultiplied, 0u, 0x00000100u, false, 2502},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto words = std::make_shared<std::vector<std::uint32_t>>(kWidth, c.fill);
        if (c.odd) (*words)[c.at] = c.odd;
        auto provider = JvDataProviderCreateWithData(nullptr, words->data(), words->size() * 4,
                                                     [words](void*, const void*, std::size_t) {});
        auto source = JvImageCreate(kWidth, 1, 8, 32, kWidth * 4, JvColorSpaceCreateWithName(kJvColorSpaceSRGB), c.info,
                                    provider, nullptr, false, JvColorRenderingIntent::defaultIntent);
        ASSERT_NE(source, nullptr);
        auto bitmap = halcyra::bitmapOf(ZqImage::initWithJvImage(source, JvSize{double(kWidth), 1}));
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->data() == words->data(), c.borrowed);
    }
}

TEST_F(ImageBridge, NoImageOrNoBitmapGivesNothingAndAZeroPointSizeOnePointPerPixel) {
    EXPECT_EQ(halcyra::bitmapOf(nullptr), nullptr);
    EXPECT_EQ(halcyra::bitmapOf(ZqImage::make()), nullptr);
    const auto unsized = ZqImage::withRepresentations(JvSize{0, 0}, {ZqImageRep{2, 1, twoPixels()}});
    const auto bitmap = halcyra::bitmapOf(unsized);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_DOUBLE_EQ(bitmap->scale, 1);
}

// Opaque layouts: the skipped byte is never read as alpha, whatever it holds, and the
// channels land where each byte order puts them.
TEST_F(ImageBridge, AnOpaqueBitmapConvertsInEveryByteOrder) {
    struct Row {
        const char* name;
        JvBitmapInfo info;
        std::array<std::uint8_t, 8> bytes;  // two pixels: (10, 20, 30) and (200, 100, 0)
    };
    const Row rows[] = {
        {"RGBX", kJvImageAlphaNoneSkipLast, {10, 20, 30, 0, 200, 100, 0, 7}},
        {"XRGB", kJvImageAlphaNoneSkipFirst, {0, 10, 20, 30, 7, 200, 100, 0}},
        {"BGRX, little-endian",
         kJvImageAlphaNoneSkipFirst | kJvBitmapByteOrder32Little,
         {30, 20, 10, 0, 0, 100, 200, 7}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto provider = JvDataProviderCreateWithData(nullptr, row.bytes.data(), row.bytes.size(), {});
        const auto source = JvImageCreate(2, 1, 8, 32, 8, JvColorSpaceCreateWithName(kJvColorSpaceSRGB), row.info,
                                          provider, nullptr, false, JvColorRenderingIntent::defaultIntent);
        ASSERT_NE(source, nullptr);
        const auto bitmap = halcyra::bitmapOf(ZqImage::initWithJvImage(source, JvSize{2, 1}));
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->pixels, (std::vector<std::uint32_t>{0xFF0A141Eu, 0xFFC86400u}));
    }
}

// A premultiplied bitmap is already what the painter draws: every channel up to its alpha
// keeps its value; a channel above its alpha (not a valid premultiplied pixel) is read as
// full colour at that alpha.
TEST_F(ImageBridge, APremultipliedBitmapKeepsItsValues) {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> expected;
    for (unsigned alpha = 0; alpha < 256; ++alpha) {
        for (unsigned channel = 0; channel <= alpha; ++channel) {
            bytes.insert(bytes.end(), {std::uint8_t(channel), std::uint8_t(alpha - channel), std::uint8_t(channel / 2),
                                       std::uint8_t(alpha)});
            expected.push_back(alpha << 24 | channel << 16 | (alpha - channel) << 8 | channel / 2);
        }
    }
    bytes.insert(bytes.end(), {200, 10, 0, 100});
    expected.push_back(100u << 24 | 100u << 16 | 10u << 8);
    const std::size_t width = bytes.size() / 4;
    auto provider = JvDataProviderCreateWithData(nullptr, bytes.data(), bytes.size(), {});
    const auto source =
        JvImageCreate(width, 1, 8, 32, bytes.size(), JvColorSpaceCreateWithName(kJvColorSpaceSRGB),
                      kJvImageAlphaPremultipliedLast, provider, nullptr, false, JvColorRenderingIntent::defaultIntent);
    ASSERT_NE(source, nullptr);
    const auto bitmap = halcyra::bitmapOf(ZqImage::initWithJvImage(source, JvSize{double(width), 1}));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->pixels, expected);
}

// An opaque picture of one colour (0xRRGGBB), its pixels made when first read, counting the reads.
JvImageRef solidWhenRead(std::size_t width, std::size_t height, std::uint32_t rgb, std::atomic<int>& reads) {
    static_assert(std::endian::native == std::endian::little);
    const std::size_t size = width * height * 4;
    auto provider = std::make_shared<const JvDataProvider>(size, [&reads, size, rgb]() -> JvDataProviderMade {
        ++reads;
        auto* words = new std::uint32_t[size / 4];
        std::fill(words, words + size / 4, 0xFF000000u | rgb);
        return {nullptr, words,
                [](void*, const void* data, std::size_t) { delete[] static_cast<const std::uint32_t*>(data); }};
    });
    return std::make_shared<const JvImage>(width, height, width * 4, JvColorSpaceCreateWithName(kJvColorSpaceSRGB),
                                           kJvImageAlphaNoneSkipFirst | kJvBitmapByteOrder32Little,
                                           std::move(provider));
}

// A picture with a drawing at one pixel a point (red) and one at two (blue): each scale
// draws the drawing with as many pixels as it fills, and the larger drawing is not made
// until a painter draws it.
TEST_F(ImageBridge, EachScaleDrawsTheRepresentationWithItsPixelsAndOnlyThatOneIsMade) {
    std::atomic<int> smallReads = 0, largeReads = 0;
    const auto image =
        ZqImage::withRepresentations(JvSize{4, 4}, {ZqImageRep{8, 8, solidWhenRead(8, 8, 0x0000FF, largeReads)},
                                                    ZqImageRep{4, 4, solidWhenRead(4, 4, 0xFF0000, smallReads)}});
    const auto bitmap = halcyra::bitmapOf(image);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 4);
    EXPECT_EQ(bitmap->pointSize(), (zentra::Size{4, 4}));
    auto graph = zentra::ViewGraph::make(zentra::View(zentra::Image(bitmap)), {4, 4});

    const auto once = zentra::paint::renderGraph(*graph, 1);
    EXPECT_EQ(once->pixel(1, 1), (zentra::Color{1, 0, 0, 1}));
    EXPECT_EQ(largeReads, 0);

    const auto twice = zentra::paint::renderGraph(*graph, 2);
    EXPECT_EQ(twice->pixel(3, 3), (zentra::Color{0, 0, 1, 1}));
    EXPECT_EQ(largeReads, 1);
    EXPECT_EQ(smallReads, 1);
    // Made once, however often it is drawn.
    zentra::paint::renderGraph(*graph, 2);
    EXPECT_EQ(largeReads, 1);
}

}  // namespace

#include "platform/halcyra/ZqImageBitmap.h"

#include "platform/lattica/Image.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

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
        {"BGRX, little-endian", kJvImageAlphaNoneSkipFirst | kJvBitmapByteOrder32Little, {30, 20, 10, 0, 0, 100, 200, 7}},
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
    const auto source = JvImageCreate(width, 1, 8, 32, bytes.size(), JvColorSpaceCreateWithName(kJvColorSpaceSRGB),
                                      kJvImageAlphaPremultipliedLast, provider, nullptr, false,
                                      JvColorRenderingIntent::defaultIntent);
    ASSERT_NE(source, nullptr);
    const auto bitmap = halcyra::bitmapOf(ZqImage::initWithJvImage(source, JvSize{double(width), 1}));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->pixels, expected);
}

}  // namespace

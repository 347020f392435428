/*
 * Checks how bitmap info flags map to a per-pixel byte layout, and how a context fills rectangles
 * in memory it does not own. pixelLayout returns no layout for combinations the context cannot
 * draw into. JvBitmapContextCreate refuses those, as well as buffers it cannot fill. The fill
 * tests compare the memory's bytes directly, bottom row last. Copy mode stores the fill colour
 * itself, while normal mode blends it over the bytes already there.
 */
#include "platform/Lattica.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PixelLayout, PlacesChannelsByAlphaPositionAndByteOrder) {
    struct LayoutCase {
        const char* name;
        JvBitmapInfo info;
        std::optional<PixelLayout> expected;
    };
    // Each layout gives the byte index of red, green, blue and alpha, then whether colour is
    // premultiplied. For example, "B G R A" puts red at byte 2. A layout with no alpha or skip
    // byte, a 16-bit byte order or unknown bits gives no layout.
    const LayoutCase cases[] = {
        {"premultiplied first, little-endian: B G R A", kJvBitmapByteOrder32Little | kJvImageAlphaPremultipliedFirst,
         PixelLayout{2, 1, 0, 3, true}},
        {"skip first, little-endian: B G R x", kJvBitmapByteOrder32Little | kJvImageAlphaNoneSkipFirst,
         PixelLayout{2, 1, 0, std::nullopt, false}},
        {"premultiplied last, default order: R G B A", kJvImageAlphaPremultipliedLast, PixelLayout{0, 1, 2, 3, true}},
        {"alpha first, big-endian: A R G B", kJvBitmapByteOrder32Big | kJvImageAlphaFirst,
         PixelLayout{1, 2, 3, 0, false}},
        {"no alpha and no skip byte", kJvImageAlphaNone, std::nullopt},
        {"a 16-bit byte order", kJvBitmapByteOrder16Little | kJvImageAlphaLast, std::nullopt},
        {"unknown bits", 0x100 | kJvImageAlphaLast, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pixelLayout(row.info), row.expected);
    }
}

TEST(BitmapContext, CopyStoresTheColourAsItIsWhileNormalBlendsOverWhatIsThere) {
    // Two rows of 64 bytes each for a 2 by 2 image, so only the first 8 bytes of each row hold
    // pixels.
    std::vector<std::uint8_t> memory(2 * 64, 0);
    const auto context =
        JvBitmapContextCreate(memory.data(), 2, 2, 8, 64, JvColorSpaceCreateWithName(kJvColorSpaceSRGB),
                              kJvBitmapByteOrder32Little | kJvImageAlphaPremultipliedFirst);
    ASSERT_TRUE(context);
    const auto halfRed = JvColorCreateGenericRGB(1, 0, 0, 0.5);

    // The bottom row is the second row in memory: the context's origin is the bottom left.
    JvContextSetBlendMode(*context, JvBlendMode::copy);
    JvContextSetFillColorWithColor(*context, halfRed);
    JvContextFillRect(*context, JvRectMake(0, 0, 1, 1));
    // Copy stores half red premultiplied: 0.5 × 255 rounds to 128 for red and alpha. In B G R A
    // order the bytes are 0, 0, 128, 128.
    EXPECT_EQ((std::vector<std::uint8_t>(memory.begin() + 64, memory.begin() + 68)),
              (std::vector<std::uint8_t>{0, 0, 128, 128}));

    JvContextSetFillColorWithColor(*context, JvColorCreateGenericRGB(0, 0, 1, 1));
    JvContextFillRect(*context, JvRectMake(0, 1, 2, 1));
    JvContextSetBlendMode(*context, JvBlendMode::normal);
    JvContextSetFillColorWithColor(*context, halfRed);
    JvContextFillRect(*context, JvRectMake(0, 1, 1, 1));
    // Blue is drawn first, then half red over pixel 0. Red becomes 0.5 × 255 ≈ 128, blue keeps
    // half its 255, about 128, and alpha stays 255. Pixel 1 stays pure blue, 255, 0, 0, 255.
    EXPECT_EQ((std::vector<std::uint8_t>(memory.begin(), memory.begin() + 8)),
              (std::vector<std::uint8_t>{128, 0, 128, 255, 255, 0, 0, 255}));
}

// A fill that does not blend with what is there gives every pixel it covers the same bytes,
// in the layout's order, with straight colour where the layout keeps it, and leaves a skip
// byte and the pixels outside the rectangle as they were.
TEST(BitmapContext, AFillThatDoesNotBlendStoresOneColourInEveryCoveredPixel) {
    struct FillCase {
        const char* name;
        JvBitmapInfo info;
        JvBlendMode mode;
        double alpha;
        std::vector<std::uint8_t> pixel;  // the bytes of a covered pixel, from 0x11 11 11 11
    };
    // In the premultiplied cases, half alpha halves each channel: 65, 105 and 170 become 33, 53
    // and 85 after rounding. The straight-alpha case stores 65, 105 and 170 unchanged, and the
    // skip case leaves its fourth byte at 0x11.
    const FillCase cases[] = {
        {"opaque, premultiplied first, little-endian",
         kJvBitmapByteOrder32Little | kJvImageAlphaPremultipliedFirst,
         JvBlendMode::normal,
         1,
         {170, 105, 65, 255}},
        {"opaque, skip first, little-endian",
         kJvBitmapByteOrder32Little | kJvImageAlphaNoneSkipFirst,
         JvBlendMode::normal,
         1,
         {170, 105, 65, 0x11}},
        {"half, copied, premultiplied last", kJvImageAlphaPremultipliedLast, JvBlendMode::copy, 0.5, {33, 53, 85, 128}},
        {"half, copied, straight alpha last", kJvImageAlphaLast, JvBlendMode::copy, 0.5, {65, 105, 170, 128}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row has 8 spare bytes (28 = 5 × 4 + 8), so the check also walks the two unused
        // four-byte groups at x 5 and 6.
        constexpr std::size_t kWidth = 5, kHeight = 3, kRowBytes = kWidth * 4 + 8;
        std::vector<std::uint8_t> memory(kRowBytes * kHeight, 0x11);
        const auto context = JvBitmapContextCreate(memory.data(), kWidth, kHeight, 8, kRowBytes,
                                                   JvColorSpaceCreateWithName(kJvColorSpaceSRGB), row.info);
        ASSERT_TRUE(context);
        JvContextSetBlendMode(*context, row.mode);
        JvContextSetFillColorWithColor(*context,
                                       JvColorCreateGenericRGB(65 / 255.0, 105 / 255.0, 170 / 255.0, row.alpha));
        // Columns 1 to 3 of the two bottom rows (the last two in memory).
        JvContextFillRect(*context, JvRectMake(1, 0, 3, 2));
        for (std::size_t y = 0; y < kHeight; ++y) {
            for (std::size_t x = 0; x < kRowBytes / 4; ++x) {
                // Memory rows 1 and 2 are the bottom two image rows, because the origin is at the
                // bottom left.
                const bool covered = y >= 1 && x >= 1 && x <= 3;
                const std::vector<std::uint8_t> bytes(memory.begin() + y * kRowBytes + x * 4,
                                                      memory.begin() + y * kRowBytes + x * 4 + 4);
                EXPECT_EQ(bytes, covered ? row.pixel : std::vector<std::uint8_t>(4, 0x11)) << "x " << x << " y " << y;
            }
        }
    }
}

TEST(BitmapContext, RefusesLayoutsItCannotDrawInto) {
    std::vector<std::uint8_t> memory(256);
    const auto space = JvColorSpaceCreateWithName(kJvColorSpaceSRGB);
    // 17 pixels of four bytes need 68 bytes, more than the 64 per row given; 16 pixels, at the
    // end, fill exactly 64 and are accepted.
    EXPECT_FALSE(JvBitmapContextCreate(memory.data(), 17, 1, 8, 64, space, kJvImageAlphaPremultipliedLast));
    // 16 bits per component is refused, as are a layout with neither alpha nor a skip byte and a
    // null buffer.
    EXPECT_FALSE(JvBitmapContextCreate(memory.data(), 4, 1, 16, 64, space, kJvImageAlphaPremultipliedLast));
    EXPECT_FALSE(JvBitmapContextCreate(memory.data(), 4, 1, 8, 64, space, kJvImageAlphaNone));
    EXPECT_FALSE(JvBitmapContextCreate(nullptr, 4, 1, 8, 64, space, kJvImageAlphaPremultipliedLast));
    EXPECT_TRUE(JvBitmapContextCreate(memory.data(), 16, 1, 8, 64, space, kJvImageAlphaPremultipliedLast));
}

}  // namespace

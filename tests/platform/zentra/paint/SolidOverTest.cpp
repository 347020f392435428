/*
 * Checks blendSolidOver and blendPixelsOver against Pixman's OVER operator, pixel for pixel. A
 * seeded generator makes premultiplied pictures, and the expected result comes from handing a copy
 * of the same picture to Pixman. Each test runs once with wide lanes allowed and once without,
 * through allowSolidOverLanes, and then turns them back on so that later tests start from that
 * setting.
 */
#include "platform/zentra/paint/SolidOver.h"

#include <gtest/gtest.h>

#include <pixman.h>

#include <random>
#include <utility>
#include <vector>

namespace zentra::paint {
namespace {

// Premultiplied pixels of every kind: opaque, translucent, clear, and a few whose channels
// exceed their alpha (what a drawing may leave), so that the held-to-255 sums show.
std::vector<std::uint32_t> picture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels(std::size_t(width) * height);
    for (auto& pixel : pixels) {
        // Six rolls in eight give an opaque pixel, one a clear pixel and one a random alpha; the
        // same seed always yields the same picture.
        const std::uint32_t roll = random() % 8;
        const std::uint32_t alpha = roll == 0 ? 0 : roll == 1 ? random() % 256 : 255;
        const auto channel = [&] { return roll == 2 ? random() % 256 : random() % (alpha + 1); };
        // Packed as a8r8g8b8: alpha in the top byte, then red, green and blue.
        pixel = alpha << 24 | channel() << 16 | channel() << 8 | channel();
    }
    return pixels;
}

std::vector<std::uint32_t> throughPixman(std::vector<std::uint32_t> pixels, int width, int height, int x0, int y0,
                                         int x1, int y1, std::uint32_t pixel) {
    // Pixman draws straight into the vector's memory with a stride of width × 4 bytes; the vector
    // is a by-value copy, so the caller's picture stays as it was.
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, pixels.data(), width * 4);
    // Widens an 8-bit channel to Pixman's 16 bits by multiplying by 0x101, e.g. 0x80 becomes
    // 0x8080, which narrows back to exactly 0x80.
    const auto wide = [&](int shift) { return std::uint16_t(((pixel >> shift) & 0xff) * 0x101); };
    const pixman_color_t colour{wide(16), wide(8), wide(0), wide(24)};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    // The part runs from x0, y0 up to but not including x1, y1.
    pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, target, 0, 0, 0, 0, x0, y0, x1 - x0, y1 - y0);
    pixman_image_unref(solid);
    pixman_image_unref(target);
    return pixels;
}

struct Case {
    const char* what;
    std::uint32_t pixel;
    int x0, y0, x1, y1;
};

TEST(SolidOver, GivesPixmansPixelsWithAndWithoutWideLanes) {
    constexpr int kWidth = 61, kHeight = 23;
    const Case cases[] = {
        {"a sheet's veil over the whole picture", 0x4d000000, 0, 0, kWidth, kHeight},
        {"a coloured veil on an odd part", 0x80402010, 3, 2, 3 + 29, 19},
        {"nearly clear", 0x01010101, 1, 0, kWidth - 1, kHeight},
        {"nearly opaque", 0xfe7f3f1f, 0, 5, 7, 6},
        {"channels above their alpha", 0x20ffffff, 5, 1, kWidth, kHeight - 1},
        {"fewer than eight pixels a row", 0x99123456, 50, 0, 55, kHeight},
    };
    for (const bool wide : {true, false}) {
        // The second pass forces the one-pixel path, so both paths are held to Pixman.
        allowSolidOverLanes(wide);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (wide ? ", wide lanes" : ", one pixel at a time"));
            // A fresh picture for each case, so no case blends over an earlier case's output.
            auto ours = picture(kWidth, kHeight, 7);
            const auto expected = throughPixman(ours, kWidth, kHeight, c.x0, c.y0, c.x1, c.y1, c.pixel);
            blendSolidOver(ours.data(), kWidth, c.x0, c.y0, c.x1, c.y1, c.pixel);
            ASSERT_EQ(ours, expected);
        }
    }
    allowSolidOverLanes(true);
}

// Pixels of every kind blended over pixels of every kind, as Pixman blends one image over
// another; runs shorter and longer than the wide lanes, at odd places.
TEST(SolidOver, PixelsBlendedOverPixelsAreThoseOfPixman) {
    constexpr int kCount = 77;
    const auto source = picture(kCount, 1, 11);
    for (const bool wide : {true, false}) {
        allowSolidOverLanes(wide);
        // Each pair is a start and a length: two short runs at odd starts, one long run at an odd
        // start, and the whole row.
        for (const auto& [from, count] : {std::pair{0, kCount}, std::pair{3, 5}, std::pair{1, 8}, std::pair{5, 41}}) {
            SCOPED_TRACE(testing::Message() << count << " pixels from " << from << (wide ? ", wide lanes" : ""));
            auto ours = picture(kCount, 1, 5);
            auto expected = ours;
            pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kCount, 1, expected.data(), kCount * 4);
            pixman_image_t* over = pixman_image_create_bits(PIXMAN_a8r8g8b8, kCount, 1,
                                                            const_cast<std::uint32_t*>(source.data()), kCount * 4);
            // Source and target are both offset by `from`, so source pixel i lands on target pixel
            // i, as blendPixelsOver does with both pointers advanced by `from`.
            pixman_image_composite32(PIXMAN_OP_OVER, over, nullptr, target, from, 0, 0, 0, from, 0, count, 1);
            pixman_image_unref(over);
            pixman_image_unref(target);
            blendPixelsOver(ours.data() + from, source.data() + from, count);
            ASSERT_EQ(ours, expected);
        }
    }
    allowSolidOverLanes(true);
}

TEST(SolidOver, AnEmptyPartLeavesThePixelsAlone) {
    auto pixels = picture(16, 4, 3);
    const auto before = pixels;
    // A zero-width part, and then one whose ends come before its starts on both axes; neither may
    // change a pixel.
    blendSolidOver(pixels.data(), 16, 4, 0, 4, 4, 0x80000000);
    blendSolidOver(pixels.data(), 16, 9, 3, 2, 1, 0x80000000);
    EXPECT_EQ(pixels, before);
}

}  // namespace
}  // namespace zentra::paint

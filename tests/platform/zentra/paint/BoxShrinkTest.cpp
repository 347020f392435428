#include "platform/zentra/paint/BoxShrink.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace zentra::paint {
namespace {

// Premultiplied pixels: mostly opaque picture content, some translucent and clear spots.
std::vector<std::uint32_t> picture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t roll = random() % 16;
            const std::uint32_t alpha = roll == 0 ? 0 : roll == 1 ? random() % 256 : 255;
            const auto channel = [&](std::uint32_t smooth) { return (smooth + random() % 40) * alpha / 295; };
            pixels[std::size_t(y) * width + x] =
                alpha << 24 | channel((x * 7) % 256) << 16 | channel((y * 5) % 256) << 8 | channel(((x + y) * 3) % 256);
        }
    return pixels;
}

struct Case {
    int width, height;
    double scaleX, scaleY, offsetX, offsetY;
    int targetWidth, targetHeight;
};

// The picture resampled by Cairo as a kept preview is made: a fresh surface, the picture
// placed by a scale and move, painted whole with the good filter.
std::vector<std::uint32_t> throughCairo(std::vector<std::uint32_t>& pixels, const Case& c, cairo_format_t format) {
    cairo_surface_t* source = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                  format, c.width, c.height, c.width * 4);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.targetWidth, c.targetHeight);
    cairo_t* cr = cairo_create(target);
    cairo_matrix_t placement;
    cairo_matrix_init(&placement, c.scaleX, 0, 0, c.scaleY, c.offsetX, c.offsetY);
    cairo_set_matrix(cr, &placement);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    std::vector<std::uint32_t> out(std::size_t(c.targetWidth) * c.targetHeight);
    const int stride = cairo_image_surface_get_stride(target);
    for (int y = 0; y < c.targetHeight; ++y)
        std::copy_n(reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(target) + y * stride),
                    c.targetWidth, out.begin() + std::ptrdiff_t(y) * c.targetWidth);
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
    return out;
}

// Kept previews of the pane's pictures and symbols: desktop pictures a fifth to a quarter of
// their size, artwork at half size on whole and fractional placements, uneven scales.
const Case kCases[] = {
    {640, 400, 0.239063, 0.239063, 4, 4.6875, 159, 103},
    {640, 400, 0.205, 0.205, 4.9, 4, 139, 88},
    {640, 400, 0.2225, 0.2225, 4.3, 4, 149, 95},
    {320, 240, 0.5, 0.5, 3.25, 3, 166, 126},
    {112, 80, 0.5, 0.5, 3.8, 3.46875, 63, 47},
    {150, 90, 0.41134, 0.41222, 5.3, 4.6, 72, 47},
    {97, 61, 0.7, 0.3, 2.25, 5.5, 74, 29},
    {300, 300, 0.0625, 0.07, 6, 6, 31, 33},
    // Below a sixteenth: desktop pictures on the tiles of a canvas of many displays, and the
    // smallest reduction taken.
    {480, 300, 0.0159505, 0.0159505, 3.3, 3.7, 15, 11},
    {480, 300, 0.0159505, 0.0159505, 3.9, 3.1, 15, 11},
    {640, 400, 0.03, 0.05, 4.5, 3.25, 27, 27},
    {2100, 50, 1.0 / 1024, 0.2, 3.6, 3.2, 9, 17},
};

// Random sizes, reductions and placements within a pixel, the same on every run.
std::vector<Case> randomCases() {
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> scale(1.0 / 16, 0.75), phase(0, 1);
    std::vector<Case> cases;
    while (cases.size() < 40) {
        Case c{};
        c.width = 8 + int(random() % 150);
        c.height = 8 + int(random() % 110);
        c.scaleX = scale(random);
        c.scaleY = random() % 3 ? c.scaleX : scale(random);
        c.offsetX = 3 + phase(random);
        c.offsetY = 3 + phase(random);
        c.targetWidth = int(std::ceil(c.offsetX + c.width * c.scaleX)) + 3;
        c.targetHeight = int(std::ceil(c.offsetY + c.height * c.scaleY)) + 3;
        cases.push_back(c);
    }
    return cases;
}

// Every way of summing a pixel's taps: in the widest vector lanes the processor has, in
// 128-bit ones, and plainly.
class BoxShrinkLanesTest : public testing::TestWithParam<BoxShrinkLanes> {
protected:
    void SetUp() override { allowBoxShrinkLanes(GetParam()); }
    void TearDown() override { allowBoxShrinkLanes(BoxShrinkLanes::widest); }
};

TEST_P(BoxShrinkLanesTest, ShrinksAsCairosGoodFilterDoes) {
    std::vector<Case> cases(std::begin(kCases), std::end(kCases));
    const auto more = randomCases();
    cases.insert(cases.end(), more.begin(), more.end());
    for (const auto& c : cases) {
        for (cairo_format_t format : {CAIRO_FORMAT_ARGB32, CAIRO_FORMAT_RGB24}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.scaleX << " x " << c.scaleY
                                            << (format == CAIRO_FORMAT_RGB24 ? " opaque" : ""));
            auto pixels = picture(c.width, c.height, unsigned(c.width * 31 + c.height));
            const auto expected = throughCairo(pixels, c, format);
            std::vector<std::uint32_t> shrunk(expected.size(), 0xdeadbeef);
            ASSERT_TRUE(shrinkWithBox({pixels.data(), c.width, c.height, c.width, format == CAIRO_FORMAT_RGB24},
                                      c.scaleX, c.scaleY, c.offsetX, c.offsetY,
                                      {shrunk.data(), c.targetWidth, c.targetHeight, c.targetWidth}));
            int worst = 0;
            std::size_t differing = 0;
            for (std::size_t i = 0; i < shrunk.size(); ++i) {
                int most = 0;
                for (int shift : {0, 8, 16, 24})
                    most =
                        std::max(most, std::abs(int((shrunk[i] >> shift) & 0xff) - int((expected[i] >> shift) & 0xff)));
                worst = std::max(worst, most);
                differing += most != 0;
            }
            EXPECT_EQ(differing, 0u) << "worst " << worst;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, BoxShrinkLanesTest,
                         testing::Values(BoxShrinkLanes::none, BoxShrinkLanes::narrow, BoxShrinkLanes::widest));

TEST(BoxShrinkTest, LeavesEnlargementsSlightReductionsAndEmptySizesToCairo) {
    std::vector<std::uint32_t> pixels(16, 0xff000000u), out(16, 0);
    const ShrinkSource source{pixels.data(), 4, 4, 4, false};
    const ShrinkTarget target{out.data(), 4, 4, 4};
    struct Refused {
        double scaleX, scaleY, offsetX, offsetY;
    };
    // Cairo's own size, enlargements, slight and extreme reductions, halving on pixel corners.
    for (const auto& refused : {Refused{1, 0.5, 0, 0}, Refused{0.5, 2, 0, 0}, Refused{0.8, 0.5, 0, 0},
                                Refused{0.5, 0.0009, 0, 0}, Refused{0.5, 0.5, 3, 3.5}, Refused{0.5, 0.5, 0, 0}}) {
        EXPECT_FALSE(boxShrinkTakes(refused.scaleX, refused.scaleY, refused.offsetX, refused.offsetY));
        EXPECT_FALSE(shrinkWithBox(source, refused.scaleX, refused.scaleY, refused.offsetX, refused.offsetY, target));
    }
    EXPECT_TRUE(boxShrinkTakes(0.5, 0.5, 3.25, 3));
    EXPECT_FALSE(shrinkWithBox({pixels.data(), 0, 4, 4, false}, 0.5, 0.5, 0, 0, target));
    EXPECT_FALSE(shrinkWithBox(source, 0.5, 0.5, 0, 0, {out.data(), 4, 0, 4}));
    EXPECT_EQ(out, std::vector<std::uint32_t>(16, 0));
}

}  // namespace
}  // namespace zentra::paint

#include "platform/zentra/paint/Shapes.h"
#include "platform/zentra/paint/PanelChrome.h"
#include "platform/zentra/paint/Raster.h"

#include <gtest/gtest.h>

#include <utility>

namespace zentra::paint {
namespace {

struct RadiusCase {
    const char* name;
    Rect rect;
    double radius;
    double expected;
};

constexpr RadiusCase kRadiusCases[] = {
    {"room for the whole curve", {0, 0, 100, 40}, 10, 10},
    {"the short side limits the radius", {0, 0, 100, 20}, 10, 20 / 2 / 1.52866483},
    {"a square limits on both sides", {0, 0, 30, 30}, 50, 30 / 2 / 1.52866483},
    {"a negative radius is square", {0, 0, 30, 30}, -4, 0},
    {"an empty rectangle has none", {0, 0, 0, 30}, 4, 0},
};

TEST(Shapes, ClampsAContinuousRadiusToTheRoomItsCurveNeeds) {
    for (const auto& c : kRadiusCases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(clampedContinuousRadius(c.rect, c.radius), c.expected);
    }
}

// Fills a 40 × 40 point shape in black on white at scale 1 and reads pixels back.
Raster filled(double radius, CornerStyle style) {
    Raster raster(40, 40, 1);
    raster.clear(palette::kWhite);
    fillRoundedRect(raster.context(), {0, 0, 40, 40}, radius, palette::kBlack, style);
    return raster;
}

TEST(Shapes, ContinuousCornersLeaveTheEdgeEarlierThanCircularOnes) {
    Raster circular = filled(10, CornerStyle::circular);
    Raster continuous = filled(10, CornerStyle::continuous);
    // A circular corner of radius 10 has met the straight edge 10 points from the corner;
    // the continuous curve is still easing into it there, on both edges of each corner.
    for (auto [x, y] : {std::pair{11, 0}, std::pair{0, 11}, std::pair{28, 0}, std::pair{39, 28}}) {
        SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
        EXPECT_EQ(circular.pixel(x, y), palette::kBlack);
        EXPECT_GT(continuous.pixel(x, y).red, 0.03);
    }
    // Both leave the middle of each edge straight and filled, and the corners empty.
    for (const Raster* raster : {&circular, &continuous}) {
        EXPECT_EQ(raster->pixel(20, 0), palette::kBlack);
        EXPECT_EQ(raster->pixel(0, 20), palette::kBlack);
        EXPECT_EQ(raster->pixel(39, 20), palette::kBlack);
        EXPECT_EQ(raster->pixel(20, 39), palette::kBlack);
        EXPECT_EQ(raster->pixel(0, 0), palette::kWhite);
        EXPECT_EQ(raster->pixel(39, 39), palette::kWhite);
    }
}

TEST(Shapes, ARadiusOfHalfTheHeightMakesACapsule) {
    Raster raster(60, 20, 1);
    raster.clear(palette::kWhite);
    fillRoundedRect(raster.context(), {0, 0, 60, 20}, 10, palette::kBlack, CornerStyle::continuous);
    // The ends are half circles: the point (1, 3) lies outside one, (30, 0) on the flat top.
    EXPECT_GT(raster.pixel(1, 3).red, 0.9);
    EXPECT_LT(raster.pixel(30, 0).red, 0.1);
    EXPECT_LT(raster.pixel(1, 10).red, 0.1);
}

// A separator must cover exactly one device pixel row fully, at either scale, wherever the
// layout put it.
struct HairlineCase {
    const char* name;
    double scale;
    double y;
    int row;
};

constexpr HairlineCase kHairlines[] = {
    {"scale 1 on a whole point", 1, 10, 10}, {"scale 1 between points", 1, 10.5, 10},
    {"scale 2 on a whole point", 2, 10, 20}, {"scale 2 on a half point", 2, 10.5, 21},
    {"scale 2 at a quarter", 2, 10.3, 20},
};

TEST(Shapes, RowSeparatorsAreOneSharpDevicePixel) {
    for (const auto& c : kHairlines) {
        SCOPED_TRACE(c.name);
        Raster raster(20, 20, c.scale);
        raster.clear(palette::kWhite);
        drawRowSeparator(raster.context(), 0, 20, c.y, c.scale);
        Color line = raster.pixel(5, c.row);
        EXPECT_LT(line.red, 0.95);
        EXPECT_EQ(raster.pixel(5, c.row - 1), palette::kWhite);
        EXPECT_EQ(raster.pixel(5, c.row + 1), palette::kWhite);
        // Every pixel of the row has the same value: no half-covered blur.
        EXPECT_EQ(raster.pixel(17, c.row), line);
    }
}

}  // namespace
}  // namespace zentra::paint

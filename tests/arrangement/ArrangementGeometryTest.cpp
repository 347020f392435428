#include "arrangement/ArrangementGeometry.h"
#include "arrangement/CornerShape.h"
#include "arrangement/ItemProxies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace displays {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

JvRect rect(double x, double y, double w, double h) { return JvRectMake(x, y, w, h); }

TEST(CanvasFitTest, OneAndTwoFullHDDisplaysGiveTheWorkedNumbers) {
    const auto one = fitIntoCanvas({rect(0, 0, 1920, 1080)});
    ASSERT_TRUE(one);
    EXPECT_DOUBLE_EQ(one->scale, 290.0 / 2160.0);
    EXPECT_NEAR(one->baseOffset.x, 116.1, 0.05);
    EXPECT_NEAR(one->baseOffset.y, 0.0, 1e-9);
    const JvRect tile = canvasRect(*one, rect(0, 0, 1920, 1080));
    EXPECT_NEAR(tile.size.width, 257.8, 0.05);
    EXPECT_DOUBLE_EQ(tile.size.height, 145.0);

    const auto two = fitIntoCanvas({rect(0, 0, 1920, 1080), rect(1920, 0, 1920, 1080)});
    ASSERT_TRUE(two);
    EXPECT_DOUBLE_EQ(two->scale, 290.0 / 3240.0);
    EXPECT_NEAR(two->baseOffset.x, 73.1, 0.05);
    EXPECT_NEAR(two->baseOffset.y, 24.2, 0.05);
    const JvRect right = canvasRect(*two, rect(1920, 0, 1920, 1080));
    EXPECT_NEAR(right.size.width, 171.9, 0.05);
    EXPECT_NEAR(right.size.height, 96.7, 0.05);
}

TEST(CanvasFitTest, DisplaysFarApartStillFitInsideTheCanvas) {
    struct Case {
        const char* name;
        std::vector<JvRect> displays;
    };
    const Case cases[] = {
        {"two groups 9,000 points apart",
         {rect(0, 0, 1920, 1080), rect(1920, 0, 1920, 1080), rect(12840, 0, 1920, 1080), rect(14760, 0, 1366, 1024)}},
        {"one display far below another", {rect(0, 0, 1512, 982), rect(0, 9000, 1920, 1080)}},
        {"far apart on both axes", {rect(0, 0, 1920, 1080), rect(-9000, -6000, 1920, 1080)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fit = fitIntoCanvas(c.displays);
        ASSERT_TRUE(fit);
        for (const auto& display : c.displays) {
            const JvRect tile = canvasRect(*fit, display);
            EXPECT_GE(tile.origin.x, -1e-9);
            EXPECT_GE(tile.origin.y, -1e-9);
            EXPECT_LE(maxX(tile), kCanvasWidth + 1e-9);
            EXPECT_LE(maxY(tile), kCanvasHeight + 1e-9);
        }
    }
    // Displays side by side keep the scale of their sizes.
    EXPECT_DOUBLE_EQ(fitIntoCanvas({rect(0, 0, 1920, 1080), rect(1920, 0, 1920, 1080)})->scale, 290.0 / 3240.0);
}

TEST(CanvasFitTest, ANarrowCanvasFitsTheDisplaysIntoTheWidthItHas) {
    const std::vector<std::vector<JvRect>> layouts{
        {rect(0, 0, 1920, 1080)},
        {rect(-1920, 0, 1920, 1080), rect(0, 0, 1512, 982), rect(1512, 0, 3840, 2160), rect(5352, 0, 1366, 1024)},
        {rect(0, 0, 1920, 1080), rect(0, 1080, 1920, 1080)},
    };
    for (const double width : {kCanvasWidth, 200.0, 40.0}) {
        for (const auto& displays : layouts) {
            SCOPED_TRACE(testing::Message() << width << " points, " << displays.size() << " displays");
            const auto fit = fitIntoCanvas(displays, {width, kCanvasHeight});
            ASSERT_TRUE(fit);
            const JvRect box = canvasRect(*fit, boundingRect(displays));
            EXPECT_GE(box.origin.x, -1e-9);
            EXPECT_LE(maxX(box), width + 1e-9);
            EXPECT_LE(maxY(box), kCanvasHeight + 1e-9);
            // Centred in the width it has.
            EXPECT_NEAR(box.origin.x, width - maxX(box), 1e-9);
        }
    }
}

TEST(CanvasFitTest, TheAreaWidthFollowsTheShownWidthUpToTheCanvasWidth) {
    const std::pair<double, double> cases[] = {
        {600, kCanvasWidth},
        {kCanvasWidth, kCanvasWidth},
        {128, 128},
        {0.25, 1},
        {-30, 1},
        {kNaN, kCanvasWidth},
        {std::numeric_limits<double>::infinity(), kCanvasWidth},
    };
    for (const auto& [shown, area] : cases) EXPECT_EQ(canvasAreaWidth(shown), area) << shown;
}

TEST(CanvasFitTest, AScaleThatIsNotFiniteAndPositiveGivesNoFit) {
    EXPECT_FALSE(fitIntoCanvas({}));
    EXPECT_FALSE(fitIntoCanvas({rect(0, 0, 0, 0)}));
    EXPECT_FALSE(fitIntoCanvas({rect(0, 0, -1920, -1080)}));
    // A NaN width spoils one ratio only; the other is taken.
    const auto nanWidth = fitIntoCanvas({rect(0, 0, kNaN, 1080)});
    ASSERT_TRUE(nanWidth);
    EXPECT_DOUBLE_EQ(nanWidth->scale, 290.0 / 2160.0);
}

TEST(DisplayCoordinateTest, RoundsHalvesAwayFromZeroAndRefusesNaN) {
    struct Case {
        double origin, base, drag, scale;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {15.3125, 0, 0, 0.125, 123},  {0, 0, -15.3125, 0.125, -123},     {110, 100, 5.3125, 0.125, 123},
        {10, 10, 0, 0.1, 0},          {0, 0, kNaN, 0.125, std::nullopt}, {kNaN, 0, 0, 0.125, std::nullopt},
        {1, 0, 0, 0.0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(displayCoordinate(c.origin, c.base, c.drag, c.scale), c.expected)
            << c.origin << " " << c.base << " " << c.drag << " " << c.scale;
    }
}

TEST(DisplayOrderTest, MirrorsComeFirstBySourceThenByID) {
    std::vector<DisplayOrderKey> keys{{5, 0}, {7, 5}, {1, 0}, {3, 5}, {2, 0}};
    std::sort(keys.begin(), keys.end(), displayOrderBefore);
    std::vector<DisplayID> ids;
    for (const auto& k : keys) ids.push_back(k.displayID);
    EXPECT_EQ(ids, (std::vector<DisplayID>{3, 7, 1, 2, 5}));

    EXPECT_TRUE(displayOrderBefore({-1, 0}, {1, 0}));
    // Sources compare by magnitude: a mirror of -3 before a mirror of 2.
    EXPECT_TRUE(displayOrderBefore({9, -3}, {4, 2}));
    EXPECT_FALSE(displayOrderBefore({4, 0}, {4, 0}));
}

TEST(DeviceOrderTest, LeftOfTheOriginNearestFirstThenOutwardAndNaNLast) {
    const auto order = [](std::vector<JvRect> rects) {
        std::stable_sort(rects.begin(), rects.end(), deviceOrderBefore);
        std::vector<std::string> out;
        for (const auto& r : rects)
            out.push_back(std::to_string(int(r.origin.x)) + "," + std::to_string(int(r.origin.y)));
        return out;
    };
    EXPECT_EQ(order({rect(50, 0, 1, 1), rect(-2000, 0, 1, 1), rect(0, 0, 1, 1), rect(-100, 0, 1, 1)}),
              (std::vector<std::string>{"-100,0", "-2000,0", "0,0", "50,0"}));
    EXPECT_EQ(order({rect(7, 30, 1, 1), rect(7, -20, 1, 1)}), (std::vector<std::string>{"7,-20", "7,30"}));
    EXPECT_EQ(order({rect(7, -500, 1, 1), rect(7, -20, 1, 1)}), (std::vector<std::string>{"7,-20", "7,-500"}));

    // NaN keeps a strict weak order: never before itself, after every number.
    const JvRect nan = rect(kNaN, 0, 1, 1);
    EXPECT_FALSE(deviceOrderBefore(nan, nan));
    EXPECT_FALSE(deviceOrderBefore(nan, rect(5, 0, 1, 1)));
    EXPECT_TRUE(deviceOrderBefore(rect(5, 0, 1, 1), nan));
    EXPECT_TRUE(deviceOrderBefore(rect(-5, 0, 1, 1), nan));
    std::vector<JvRect> many{nan, rect(3, 0, 1, 1), nan, rect(-1, 0, 1, 1), rect(kNaN, kNaN, 1, 1), rect(0, 0, 1, 1)};
    std::sort(many.begin(), many.end(), deviceOrderBefore);
    EXPECT_EQ(many[0].origin.x, -1);
    EXPECT_EQ(many[1].origin.x, 0);
    EXPECT_EQ(many[2].origin.x, 3);
    EXPECT_TRUE(std::isnan(many[3].origin.x) && std::isnan(many[5].origin.x));
}

TEST(ReadingOrderTest, LinesFromTheTopEachLeftToRight) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<JvRect> rects;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        {"a row listed out of order", {rect(40, 0, 20, 10), rect(0, 0, 20, 10), rect(20, 0, 20, 10)}, {1, 2, 0}},
        {"a row whose tiles stand at different heights",
         {rect(20, -2, 20, 14), rect(-20, 0, 20, 10), rect(0, 0, 20, 9)},
         {1, 2, 0}},
        {"two rows of two",
         {rect(20, 10, 20, 10), rect(0, 10, 20, 10), rect(20, 0, 20, 10), rect(0, 0, 20, 10)},
         {3, 2, 1, 0}},
        {"an L: a tall tile beside two stacked ones",
         {rect(20, 10, 20, 10), rect(20, 0, 20, 10), rect(0, 0, 20, 20)},
         {2, 1, 0}},
        {"a tile below the middle of two", {rect(10, 10, 20, 10), rect(0, 0, 20, 10), rect(20, 0, 20, 10)}, {1, 2, 0}},
        {"mirrors on one place keep their order", {rect(0, 0, 20, 10), rect(0, 0, 20, 10)}, {0, 1}},
        {"no height and NaN come last", {rect(0, kNaN, 20, 10), rect(0, 20, 20, 0), rect(0, 0, 20, 10)}, {2, 1, 0}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(readingOrder(c.rects), c.expected) << c.name;
}

TEST(RoundedCornersTest, CornersTouchingAnotherDisplayAreSquare) {
    using C = CornerLocation;
    struct Case {
        JvRect r;
        std::vector<JvRect> others;
        CornerSet expected;
    };
    const Case cases[] = {
        {rect(0, 0, 1920, 1080), {}, {C::all}},
        {rect(0, 0, 1920, 1080), {rect(1920, 0, 1920, 1080)}, {C::topLeft, C::bottomLeft}},
        {rect(1920, 0, 1920, 1080), {rect(0, 0, 1920, 1080)}, {C::topRight, C::bottomRight}},
        {rect(0, 0, 1920, 1080), {rect(1921, 0, 1920, 1080)}, {C::all}},
        {rect(0, 0, 100, 100), {rect(100, 100, 100, 100)}, {C::topLeft, C::topRight, C::bottomLeft}},
        {rect(100, 100, 100, 100), {rect(0, 0, 100, 100)}, {C::topRight, C::bottomLeft, C::bottomRight}},
        // Above and below: the facing horizontal edges.
        {rect(0, 0, 100, 100), {rect(0, 100, 100, 100)}, {C::topLeft, C::topRight}},
        {rect(0, 100, 100, 100), {rect(0, 0, 100, 100)}, {C::bottomLeft, C::bottomRight}},
        // Between two displays on the left and right: only the ends are free... none here.
        {rect(100, 0, 100, 100), {rect(0, 0, 100, 100), rect(200, 0, 100, 100)}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundedCorners(c.r, c.others), c.expected) << c.r.origin.x << "," << c.r.origin.y;
    }
}

TEST(RemoteDeviceGapTest, TenPointsFromEachTouchingEdgeAndChainedThroughOtherDevices) {
    const std::vector<OffsetDisplay> local{{rect(0, 0, 1920, 1080), {}}};
    struct Case {
        JvRect device;
        JvPoint expected;
    };
    const Case cases[] = {
        {rect(1920, 0, 1000, 800), {10, 0}},      // on the display's right edge
        {rect(-1000, 0, 1000, 800), {-10, 0}},    // on its left edge
        {rect(0, 1080, 1000, 800), {0, 10}},      // below it
        {rect(0, -800, 1000, 800), {0, -10}},     // above it
        {rect(1920, 1080, 1000, 800), {10, 10}},  // at its bottom-right corner only
        {rect(1920, 5000, 1000, 800), {0, 0}},    // far below, on the line of its right edge only
        {rect(3000, 3000, 10, 10), {0, 0}},
    };
    for (const auto& c : cases) {
        const JvPoint gap = remoteDeviceGap(c.device, local);
        EXPECT_EQ(gap.x, c.expected.x) << c.device.origin.x << "," << c.device.origin.y;
        EXPECT_EQ(gap.y, c.expected.y) << c.device.origin.x << "," << c.device.origin.y;
    }
    // Between two displays of a row (a monitor plugged in beyond the device) there is no room
    // for a gap: drawn 10 points off either, the device would cover the other.
    const std::vector<OffsetDisplay> row{{rect(0, 0, 1920, 1080), {}}, {rect(2920, 0, 1920, 1080), {}}};
    EXPECT_EQ(remoteDeviceGap(rect(1920, 0, 1000, 800), row), (JvPoint{0, 0}));
    const std::vector<OffsetDisplay> column{{rect(0, 0, 1920, 1080), {}}, {rect(0, 1880, 1920, 1080), {}}};
    EXPECT_EQ(remoteDeviceGap(rect(0, 1080, 1000, 800), column), (JvPoint{0, 0}));
    // A display whose edge line alone meets the device's far side, later in the list, leaves
    // the gap off the display the device shares an edge with: drawn off the line, the device
    // would cover that one. Without a shared edge on that axis, a display meeting the device
    // at a corner gives its gap; one that lies apart from it along the line gives none.
    struct Apart {
        const char* where;  // of the display that meets the device by its edge line alone
        std::vector<OffsetDisplay> displays;
        JvPoint expected;
    };
    const JvRect device = rect(1920, 0, 1000, 800);
    const Apart apart[] = {
        {"far below, on the line of its right edge, a display on its left",
         {{rect(0, 0, 1920, 1080), {}}, {rect(2920, 5000, 1920, 1080), {}}},
         {10, 0}},
        {"at its bottom-right corner, displays on its left and along its bottom",
         {{rect(0, 0, 1920, 1080), {}}, {rect(1920, 800, 1000, 800), {}}, {rect(2920, 800, 1920, 1080), {}}},
         {10, -10}},
        {"at its top-left corner, a display along its bottom",
         {{rect(1920, 800, 500, 800), {}}, {rect(0, -1080, 1920, 1080), {}}},
         {10, -10}},
        {"far below, on the lines of both its sides: neither touches it",
         {{rect(0, 5000, 1920, 1080), {}}, {rect(2920, 5000, 1920, 1080), {}}},
         {0, 0}},
        {"far up and to the left, on the line of its top, a display on its left",
         {{rect(0, 0, 1920, 1080), {}}, {rect(-3840, -2160, 1920, 2160), {}}},
         {10, 0}},
    };
    for (const auto& c : apart) {
        const JvPoint gap = remoteDeviceGap(device, c.displays);
        EXPECT_EQ(gap.x, c.expected.x) << c.where;
        EXPECT_EQ(gap.y, c.expected.y) << c.where;
    }
    // A second device on the right edge of the first, which sits 10 points off: 20.
    const JvRect second = rect(2920, 0, 500, 400);
    EXPECT_EQ(remoteDeviceGap(second, local), (JvPoint{0, 0}));
    EXPECT_EQ(remoteDeviceGap(second, {{rect(1920, 0, 1000, 800), {10, 0}}}), (JvPoint{20, 0}));
}

// A device's tile at (100, 100, 50, 40) on the canvas, drawn 10 points off by its gap: each
// axis keeps the gap unless it would draw the tile over a tile it does not cover already.
TEST(RemoteDeviceGapTest, TheGapIsKeptOnlyWhereThereIsRoomForIt) {
    const JvRect device = rect(100, 100, 50, 40);
    struct Case {
        const char* what;
        JvPoint gap;
        std::vector<JvRect> others;
        JvPoint expected;
    };
    const Case cases[] = {
        {"no other tile", {10, 10}, {}, {10, 10}},
        {"a tile it touches on the side it is drawn away from", {10, 0}, {rect(50, 100, 50, 40)}, {10, 0}},
        {"a tile 3 points below, drawn 10 down", {0, 10}, {rect(100, 143, 80, 40)}, {0, 0}},
        {"the same tile, the gap across", {10, 10}, {rect(100, 143, 80, 40)}, {10, 0}},
        {"a tile 3 points to the right, drawn 10 right and 10 down", {10, 10}, {rect(153, 60, 40, 200)}, {0, 10}},
        {"a tile 10 points below: drawn onto its edge, touching", {0, 10}, {rect(100, 150, 80, 40)}, {0, 10}},
        {"a tile off its bottom-right corner, met only drawn off both ways",
         {10, 10},
         {rect(155, 145, 40, 40)},
         {0, 0}},
        {"a tile the device covers already", {0, 10}, {rect(120, 120, 10, 10)}, {0, 10}},
        {"drawn up and left, a tile 3 points above", {-10, -10}, {rect(60, 50, 200, 47)}, {-10, 0}},
    };
    for (const auto& c : cases) {
        const JvPoint kept = gapWithRoom(device, c.gap, c.others);
        EXPECT_EQ(kept.x, c.expected.x) << c.what;
        EXPECT_EQ(kept.y, c.expected.y) << c.what;
    }
}

TEST(PlacementRuleTest, AlongTheBottomMeansSharingTheEdgeWithOverlap) {
    const JvRect tablet = rect(0, 0, 1366, 1024);
    EXPECT_TRUE(liesAlongBottom(rect(1365, 1024, 1920, 1080), tablet));   // overlaps by one point
    EXPECT_FALSE(liesAlongBottom(rect(1366, 1024, 1920, 1080), tablet));  // corner only
    EXPECT_FALSE(liesAlongBottom(rect(0, 1025, 1920, 1080), tablet));
    EXPECT_FALSE(liesAlongBottom(rect(0, -1080, 1920, 1080), tablet));  // above
}

TEST(TileLookTest, ShadeOpacityAndStackingShift) {
    struct Shade {
        std::int64_t mirrorsInSet, zOrder;
        double expected;
    };
    for (const auto& c :
         {Shade{0, 0, 0.0}, Shade{0, 3, 0.0}, Shade{3, 0, 0.7}, Shade{1, 0, 0.4}, Shade{3, 2, 0.4}, Shade{2, 1, 0.4}}) {
        EXPECT_DOUBLE_EQ(mirrorShadeOpacity(c.mirrorsInSet, c.zOrder), c.expected) << c.mirrorsInSet << "/" << c.zOrder;
    }
    EXPECT_DOUBLE_EQ(stackingShift(0), 0);
    EXPECT_DOUBLE_EQ(stackingShift(1), 8);
    EXPECT_DOUBLE_EQ(stackingShift(2), 16);
    EXPECT_DOUBLE_EQ(stackingShift(5), 16);
}

// Snapping against one placed tile at (100, 100, 100, 50) of a moving 40 x 20 rectangle.
TEST(SnapTest, EdgesAlignmentThresholdAndSideEnds) {
    const std::vector<JvRect> placed{rect(100, 100, 100, 50)};
    struct Case {
        const char* what;
        JvPoint from;
        std::optional<JvPoint> expected;
    };
    const Case cases[] = {
        {"beside the right edge, unaligned", {205, 120}, JvPoint{200, 120}},
        {"2.9 from the top edges: aligned", {205, 102.9}, JvPoint{200, 100}},
        {"exactly 3.0 from the top edges: not aligned", {205, 103.0}, JvPoint{200, 103}},
        {"2.9 from the bottom edges: aligned", {205, 127.1}, JvPoint{200, 130}},
        {"beyond the side: its nearest end", {205, 300}, JvPoint{200, 150}},
        {"above, left edges aligned", {101.5, 70}, JvPoint{100, 80}},
        {"already placed", {200, 120}, JvPoint{200, 120}},
        {"far left", {0, 120}, JvPoint{60, 120}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(snapPosition(rect(c.from.x, c.from.y, 40, 20), placed), c.expected) << c.what;
    }
    EXPECT_FALSE(snapPosition(rect(0, 0, 40, 20), {}));
}

TEST(SnapTest, APositionOverlappingAnotherTileIsRefused) {
    // B leaves 20 points right of A: the 40-point tile cannot sit between them.
    const std::vector<JvRect> placed{rect(0, 0, 100, 100), rect(120, 0, 100, 100)};
    EXPECT_FALSE(isValidSnapPosition({100, 10}, {40, 20}, placed));
    EXPECT_EQ(snapPosition(rect(101, 10, 40, 20), placed), (JvPoint{101, -20}));
    // With room between them it sits against A.
    EXPECT_EQ(snapPosition(rect(101, 10, 40, 20), {rect(0, 0, 100, 100), rect(150, 0, 100, 100)}), (JvPoint{100, 10}));
}

TEST(SnapTest, CornerNotchesOfTilesMeetingAtAStep) {
    const JvRect a = rect(0, 0, 100, 100);
    const JvRect b = rect(100, 50, 100, 100);
    const auto corners = cornerPositions({40, 20}, a, b);
    ASSERT_TRUE(corners);
    std::vector<std::pair<double, double>> points{{corners->first.x, corners->first.y},
                                                  {corners->second.x, corners->second.y}};
    std::sort(points.begin(), points.end());
    EXPECT_EQ(points, (std::vector<std::pair<double, double>>{{60, 100}, {100, 30}}));
    EXPECT_EQ(snapPosition(rect(102, 31, 40, 20), {a, b}), (JvPoint{100, 30}));
    EXPECT_EQ(snapPosition(rect(62, 102, 40, 20), {a, b}), (JvPoint{60, 100}));

    // Side by side with level tops and bottoms: no notch.
    EXPECT_FALSE(cornerPositions({40, 20}, a, rect(100, 0, 100, 100)));
    // Meeting only at a corner: none either.
    EXPECT_FALSE(cornerPositions({40, 20}, a, rect(140, 120, 100, 100)));
    // Level tops, B shorter: the point below B beside A, and the end of the shared top.
    const auto step = cornerPositions({40, 20}, a, rect(100, 0, 100, 50));
    ASSERT_TRUE(step);
    EXPECT_EQ(step->first, (JvPoint{100, 50}));
    EXPECT_EQ(step->second, (JvPoint{60, -20}));
}

}  // namespace
}  // namespace displays

namespace displays {
namespace {

std::vector<double> arcRadii(const zentra::Path& path) {
    std::vector<double> radii;
    for (const auto& element : path.elements()) {
        if (const auto* arc = std::get_if<zentra::Path::Arc>(&element)) radii.push_back(arc->radius);
    }
    return radii;
}

TEST(SnapTest, APositionThatMeetsTilesAtACornerOnlySharesAnEdgeByTheOverlap) {
    const JvRect e = JvRectMake(100, 100, 40, 20);
    const JvSize size{40, 20};
    struct Case {
        const char* what;
        JvPoint position;
        std::vector<JvRect> placed;
        JvPoint toward;
        JvPoint expected;
    };
    const Case cases[] = {
        {"sharing an edge: as it is", {60, 90}, {e}, {50, 90}, {60, 90}},
        {"touching nothing: as it is", {0, 0}, {e}, {0, 0}, {0, 0}},
        // Above and left of the tile, asked for from above: over its top edge.
        {"asked for from above", {60, 80}, {e}, {60, 70}, {61, 80}},
        // Asked for from the left: beside its left edge.
        {"asked for from the left", {60, 80}, {e}, {50, 80}, {60, 81}},
        // Below and right of the tile.
        {"below right, from below", {140, 120}, {e}, {140, 130}, {139, 120}},
        // The way over the tile is taken by another tile: beside it instead.
        {"one way blocked", {60, 80}, {e, JvRectMake(100.5, 60, 40, 30)}, {60, 70}, {60, 81}},
        // Both ways blocked: as it is.
        {"both ways blocked",
         {60, 80},
         {e, JvRectMake(100.5, 60, 40, 30), JvRectMake(59, 100.5, 40, 30)},
         {60, 70},
         {60, 80}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withSharedEdge(c.position, size, c.placed, 1, c.toward), c.expected) << c.what;
    }
    EXPECT_EQ(withSharedEdge({60, 80}, size, {e}, 0, {60, 70}), (JvPoint{60, 80})) << "no overlap asked for";
}

TEST(CornerShapeTest, NamedCornersGetTheRadiusClampedToHalfTheSize) {
    using C = CornerLocation;
    // Arcs come top-right, bottom-right, bottom-left, top-left.
    EXPECT_EQ(arcRadii(OptionallyRoundedRect(5, {C::all, C::topLeft}).path({100, 50})),
              (std::vector<double>{5, 5, 5, 5}));
    EXPECT_EQ(arcRadii(OptionallyRoundedRect(5, {}).path({100, 50})), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(arcRadii(OptionallyRoundedRect(5, {C::topLeft, C::bottomRight}).path({100, 50})),
              (std::vector<double>{0, 5, 0, 5}));
    EXPECT_EQ(arcRadii(OptionallyRoundedRect(5, {C::all}).path({100, 6})), (std::vector<double>{3, 3, 3, 3}));
    // The outline starts after the top-left corner and stays inside the box.
    const auto path = OptionallyRoundedRect(5, {C::all}).path({100, 50});
    EXPECT_EQ(std::get<zentra::Path::MoveTo>(path.elements().front()).to, (zentra::Point{5, 0}));
    const auto bounds = path.bounds();
    EXPECT_NEAR(bounds.x, 0, 1e-9);
    EXPECT_NEAR(bounds.maxX(), 100, 1e-9);
    EXPECT_NEAR(bounds.maxY(), 50, 1e-9);
    EXPECT_TRUE(path.contains({50, 25}));
    EXPECT_FALSE(path.contains({0.3, 0.3}));
}

}  // namespace
}  // namespace displays

/*
 * Tests the pure geometry behind the display navigation previews: scaling a preview image, placing
 * the screen rect inside it, fitting and aligning a tablet picture beside its sidebar and touch
 * strip, sizing list items and rounding picture corners. Each test runs a table of named cases
 * under SCOPED_TRACE, so a failure names its case. The functions take plain sizes, rects, layouts
 * and counts and share no state, so each case stands alone.
 */
#include "shell/DisplayNavigationGeometry.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace displays {
namespace {

using zentra::Alignment;

// Builds square representations with no image data, since only their widths vary across the cases.
std::vector<ZqImageRep> reps(std::vector<std::int64_t> widths) {
    std::vector<ZqImageRep> out;
    for (auto w : widths) out.push_back({w, w, nullptr});
    return out;
}

// Only exactly two representations change the scale: the narrower width over the image width. So
// {200, 400} over 400 gives 0.5 and {800, 400} gives 1. One, three or no representations give 1,
// and so does an image of zero width.
TEST(DisplayNavigationGeometry, ScalesByTheNarrowerOfExactlyTwoRepresentations) {
    struct Case {
        std::string_view name;
        JvSize image;
        std::vector<std::int64_t> widths;
        double scale;
    };
    const Case cases[] = {
        {"one representation", {400, 300}, {400}, 1},
        {"two representations, 1x and 2x", {400, 300}, {800, 400}, 1},
        {"two representations narrower than the image", {400, 300}, {200, 400}, 0.5},
        {"three representations", {400, 300}, {200, 400, 600}, 1},
        {"no representations", {400, 300}, {}, 1},
        {"an image without width", {0, 300}, {200, 400}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(previewScale(c.image, reps(c.widths)), c.scale);
    }
}

// The rect is bottom-left based, so y is flipped against the image height before scaling, and the
// frame grows by one point each way. Scale 0.5: x 10*0.5 = 5, y (240 - 60 - 170)*0.5 = 5, width
// 151, height 86. Fractional: x 1.5 floors to 1 while the right edge 52 stays, so width 51 + 1 =
// 52; y (200 - 54)*0.5 = 73, bottom 98.5 ceils to 99, height 26 + 1 = 27.
TEST(DisplayNavigationGeometry, PlacesTheScreenFromTheBottomLeftRectInWholePointsOneLarger) {
    struct Case {
        std::string_view name;
        JvRect rect;
        double imageHeight;
        double scale;
        zentra::Rect frame;
    };
    const Case cases[] = {
        {"scale 1", JvRectMake(10, 20, 100, 50), 200, 1, {10, 130, 101, 51}},
        {"scale 0.5", JvRectMake(10, 60, 300, 170), 240, 0.5, {5, 5, 151, 86}},
        {"fractional edges round outwards", JvRectMake(3, 3, 101, 51), 200, 0.5, {1, 73, 52, 27}},
        {"an empty rect", JvRectMake(0, 0, 0, 0), 0, 1, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = previewScreenFrame(c.rect, c.imageHeight, c.scale);
        EXPECT_DOUBLE_EQ(frame.x, c.frame.x);
        EXPECT_DOUBLE_EQ(frame.y, c.frame.y);
        EXPECT_DOUBLE_EQ(frame.width, c.frame.width);
        EXPECT_DOUBLE_EQ(frame.height, c.frame.height);
    }
}

// The picture keeps the pixel aspect inside what the sidebar (13 of 199 across) and strip (21 of
// 278 down) leave. With both, height 150*257/278 ≈ 138.669 binds and width is 138.669*400/300 ≈
// 184.892. With the sidebar alone, width 199 - 13 = 186 binds and height is 186*300/400 = 139.5. A
// zero pixel dimension returns the whole frame.
TEST(DisplayNavigationGeometry, FitsATabletPictureBesideItsSidebarAndTouchStrip) {
    struct Case {
        std::string_view name;
        TandelLayout layout;
        JvSize pixels;
        zentra::Size screen;
    };
    const zentra::Size frame{199, 150};
    // Layout fields run isTandel, sidebarShown, sidebarRight, showFendrow, fendrowTop, as the
    // alignment test's trace message prints them.
    const Case cases[] = {
        {"sidebar and touch strip: the height is tighter",
         {true, true, false, true, false},
         {400, 300},
         {184.8920863309352, 138.6690647482014}},
        {"sidebar alone: the width is tighter", {true, true, false, false, false}, {400, 300}, {186, 139.5}},
        {"neither", {true, false, false, false, false}, {400, 300}, {199, 149.25}},
        {"no pixels across: the whole screen", {true, true, false, true, false}, {0, 300}, frame},
        {"no pixels down: the whole screen", {true, true, false, true, false}, {400, 0}, frame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto size = tandelScreenSize(frame, c.layout, c.pixels);
        EXPECT_NEAR(size.width, c.screen.width, 1e-9);
        EXPECT_NEAR(size.height, c.screen.height, 1e-9);
    }
}

// A left sidebar pushes the picture trailing and a right one leading. A bottom strip pushes it to
// the top and a top strip to the bottom. fendrowTop is ignored while the strip is hidden, and a
// non-tablet layout is centered whatever its other flags.
TEST(DisplayNavigationGeometry, AlignsThePictureAwayFromSidebarAndTouchStrip) {
    struct Case {
        TandelLayout layout;
        Alignment alignment;
    };
    const Case cases[] = {
        {{false, true, true, true, true}, Alignment::center()},
        {{true, true, false, false, false}, Alignment::trailing()},
        {{true, true, false, false, true}, Alignment::trailing()},
        {{true, true, false, true, false}, Alignment::topTrailing()},
        {{true, true, false, true, true}, Alignment::bottomTrailing()},
        {{true, true, true, false, true}, Alignment::leading()},
        {{true, true, true, true, false}, Alignment::topLeading()},
        {{true, true, true, true, true}, Alignment::bottomLeading()},
        {{true, false, true, false, true}, Alignment::center()},
        {{true, false, false, true, false}, Alignment::top()},
        {{true, false, true, true, true}, Alignment::bottom()},
    };
    for (const auto& c : cases) {
        const auto& l = c.layout;
        SCOPED_TRACE(testing::Message() << "tandel " << l.isTandel << " sidebar " << l.sidebarShown << " right "
                                        << l.sidebarRight << " strip " << l.showFendrow << " top " << l.fendrowTop);
        EXPECT_EQ(screenAlignment(c.layout), c.alignment);
    }
}

// One item is always 300 wide. Several take the preview width rounded up, but never below 120:
// 80.2 gives 120, 150.2 gives 151 and 150 stays 150.
TEST(DisplayNavigationGeometry, SizesItemsByCountAndPreviewWidth) {
    struct Case {
        std::string_view name;
        std::size_t count;
        double previewWidth;
        double width;
    };
    const Case cases[] = {
        {"a single item, narrow preview", 1, 80.2, 300}, {"a single item, wide preview", 1, 420, 300},
        {"several, narrow preview", 3, 80.2, 120},       {"several, wider preview rounds up", 2, 150.2, 151},
        {"several, whole width", 2, 150, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(displayItemWidth(c.count, c.previewWidth), c.width);
    }
}

// Rounds by magnitude, so -1.2 goes down to -2; whole numbers are unchanged.
TEST(DisplayNavigationGeometry, RoundsAwayFromZero) {
    EXPECT_EQ(roundedAwayFromZero(1.2), 2);
    EXPECT_EQ(roundedAwayFromZero(3), 3);
    EXPECT_EQ(roundedAwayFromZero(-1.2), -2);
}

// The sidebar spans 257 of 278 down even without the strip, and the strip is 173 by 21. With a
// left sidebar the bottom strip starts at x 13. A right sidebar starts at 199 - 13 = 186 and at y
// 21, below a top strip. A hidden part, or any part of a non-tablet layout, gets an empty rect.
TEST(DisplayNavigationGeometry, DrawsSidebarAndTouchStripInTheirShareOfTheScreen) {
    struct Case {
        std::string_view name;
        TandelLayout layout;
        zentra::Rect sidebar;  // in units of 1/199 of the width and 1/278 of the height
        zentra::Rect fendrow;
    };
    const zentra::Size screen{199, 278};
    const Case cases[] = {
        {"sidebar left, strip at the bottom", {true, true, false, true, false}, {0, 0, 13, 257}, {13, 257, 173, 21}},
        {"sidebar right, strip at the top", {true, true, true, true, true}, {186, 21, 13, 257}, {0, 0, 173, 21}},
        {"sidebar left without strip", {true, true, false, false, false}, {0, 0, 13, 257}, {}},
        {"strip alone", {true, false, false, true, false}, {}, {0, 257, 173, 21}},
        {"not a tablet", {false, true, false, true, false}, {}, {}},
    };
    auto expectRect = [](const zentra::Rect& actual, const zentra::Rect& expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-9);
        EXPECT_NEAR(actual.y, expected.y, 1e-9);
        EXPECT_NEAR(actual.width, expected.width, 1e-9);
        EXPECT_NEAR(actual.height, expected.height, 1e-9);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(tandelSidebarFrame(screen, c.layout), c.sidebar);
        expectRect(tandelFendrowFrame(screen, c.layout), c.fendrow);
    }
}

// The radius stays while the picture comes within the radius of the screen edge on at least one
// axis. It drops to 0 once the picture is inset by the radius or more on both, as 199 - 191 = 150
// - 142 = 8 already does.
TEST(DisplayNavigationGeometry, RoundsThePictureOnlyWhereItReachesTheScreenEdge) {
    struct Case {
        std::string_view name;
        zentra::Size picture;
        double radius;
    };
    const zentra::Size screen{199, 150};
    const Case cases[] = {
        {"fills the screen", {199, 150}, 8},
        {"inset on one axis only", {180, 150}, 8},
        {"inset by exactly the radius on both", {191, 142}, 0},
        {"inset by more than the radius on both", {184.9, 138.7}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(pictureCornerRadius(c.picture, screen, 8), c.radius);
    }
}

}  // namespace
}  // namespace displays

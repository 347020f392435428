/*
 * Table-driven checks of the strip's pure geometry and of a few view helpers, most of which need
 * no driver. notchStripMetrics turns a fixed or measured row height, content width, scroll offset,
 * scroll width and hover state into the strip height, the gradient stop, page-button visibility
 * and the page distance. notchPageTarget, the overscroll gap functions, notchShading,
 * pageSymbolBlendMode and the preference key are each checked on their own. The artwork case loads
 * the registered assets and samples the mask's alpha at chosen points.
 */
#include "shell/NotchStripGeometry.h"
#include "shell/NotchNavigationViews.h"

#include "platform/zentra/core/Image.h"
#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace displays {
namespace {

struct HeightCase {
    std::string_view name;
    double fixedRowHeight;
    double measuredHeight;
    double rowHeight;
    double stripHeight;
    double gradientStop;
};
// The row height is the fixed height when that is non-zero, otherwise the measured height. The
// strip adds the 11-point band, and the stop is row height divided by strip height: 99 / 110 =
// 0.9, 88 / 99 ≈ 0.8889, 11 / 22 = 0.5, and 0 / 11 = 0.
constexpr HeightCase kHeightCases[] = {
    {"nothing measured: only the band", 0, 0, 0, 11, 0},
    {"no fixed height: the tallest measured row", 0, 99, 99, 110, 0.9},
    {"a fixed height wins over the measured one", 88, 99, 88, 99, 0.88888888888888884},
    {"a row as tall as the band: half the strip", 11, 0, 11, 22, 0.5},
};

TEST(NotchStripGeometry, TheRowHeightAndShadingStopFollowTheFixedOrMeasuredRow) {
    for (const auto& c : kHeightCases) {
        SCOPED_TRACE(c.name);
        const auto m = notchStripMetrics({.fixedRowHeight = c.fixedRowHeight, .measuredHeight = c.measuredHeight});
        EXPECT_DOUBLE_EQ(m.rowHeight, c.rowHeight);
        EXPECT_DOUBLE_EQ(m.stripHeight, c.stripHeight);
        EXPECT_DOUBLE_EQ(m.gradientStop, c.gradientStop);
    }
}

struct PageButtonCase {
    std::string_view name;
    bool hovered;
    double contentWidth;
    double scrollWidth;
    double scrollOffset;
    bool left;
    bool right;
};
// A negative offset means the content has moved left. With 600 points of content in a 300-point
// strip, the offset runs from 0 at the start to -300 at the end. A button shows only while hovered
// and only on a side where content remains hidden. A positive offset (pulled past the start)
// counts as the start.
constexpr PageButtonCase kPageButtonCases[] = {
    {"wide row, pointer outside", false, 600, 300, -100, false, false},
    {"wide row at its start", true, 600, 300, 0, false, true},
    {"wide row in between", true, 600, 300, -100, true, true},
    {"wide row at its end", true, 600, 300, -300, true, false},
    {"row exactly as wide as the strip", true, 300, 300, 0, false, false},
    {"row narrower than the strip", true, 200, 300, 0, false, false},
    {"pulled past the start", true, 600, 300, 20, false, true},
    {"nothing measured yet", true, 0, 0, 0, false, false},
};

TEST(NotchStripGeometry, PageButtonsShowOnlyWhileHoveredAndOnlyTowardsMoreContent) {
    for (const auto& c : kPageButtonCases) {
        SCOPED_TRACE(c.name);
        const auto m = notchStripMetrics({.fixedRowHeight = 50,
                                          .contentWidth = c.contentWidth,
                                          .scrollOffset = c.scrollOffset,
                                          .scrollWidth = c.scrollWidth,
                                          .isHovered = c.hovered});
        EXPECT_EQ(m.showsLeftPageButton, c.left);
        EXPECT_EQ(m.showsRightPageButton, c.right);
    }
}

TEST(NotchStripGeometry, APageIsTheVisibleWidthLessBothButtons) {
    // The page distance is 300 - 30 = 270. An offset of -100 puts content x 100 at the left edge,
    // so the targets are 100 - 270 = -170 and 100 + 270 = 370. Each target is as wide as the strip
    // and has zero height.
    EXPECT_DOUBLE_EQ(notchStripMetrics({.scrollWidth = 300}).pageDistance, 270);
    // From content x 100 at the left edge, a page each way.
    EXPECT_EQ(notchPageTarget(NotchPageDirection::left, -100, 300, 270), (zentra::Rect{-170, 0, 300, 0}));
    EXPECT_EQ(notchPageTarget(NotchPageDirection::right, -100, 300, 270), (zentra::Rect{370, 0, 300, 0}));
}

struct GapCase {
    std::string_view name;
    double contentWidth;
    double scrollOffset;
    double scrollWidth;
    std::optional<NotchFillerGap> leading;
    std::optional<NotchFillerGap> trailing;
};
// In each expected gap, the first number is the width and the second the centre. Pulled 12 past
// the start gives {12, 6}. Content 600 at offset -320 ends at 280, leaving 20 points up to 300,
// centred at 290. Narrow content 250 at offset +30 also ends at 280, so it has gaps on both sides.
const GapCase kGapCases[] = {
    {"resting at the start", 600, 0, 300, std::nullopt, std::nullopt},
    {"resting at the end", 600, -300, 300, std::nullopt, std::nullopt},
    {"pulled 12 past the start", 600, 12, 300, NotchFillerGap{12, 6}, std::nullopt},
    {"pulled 20 past the end", 600, -320, 300, std::nullopt, NotchFillerGap{20, 290}},
    {"narrow content pulled right", 250, 30, 300, NotchFillerGap{30, 15}, NotchFillerGap{20, 290}},
};

TEST(NotchStripGeometry, OverscrollExposesAGapThatTheFillersCover) {
    for (const auto& c : kGapCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(leadingOverscrollGap(c.scrollOffset), c.leading);
        EXPECT_EQ(trailingOverscrollGap(c.contentWidth, c.scrollOffset, c.scrollWidth), c.trailing);
    }
}

TEST(NotchNavigationViews, TheShadingRunsFromItsTopOpacityToItsBottomOneOnlyWithStandardContrast) {
    const auto standard = notchShading(0, 1, zentra::ColorSchemeContrast::standard);
    ASSERT_TRUE(standard.has_value());
    ASSERT_EQ(standard->stops.size(), 2u);
    EXPECT_EQ(standard->stops[0], (zentra::LinearGradient::Stop{zentra::SystemColor::quinaryLabel, 0, 0}));
    EXPECT_EQ(standard->stops[1], (zentra::LinearGradient::Stop{zentra::SystemColor::quinaryLabel, 1, 1}));
    EXPECT_EQ(standard->startPoint, zentra::UnitPoint::top());
    EXPECT_EQ(standard->endPoint, zentra::UnitPoint::bottom());
    // Under increased contrast no shading is returned at all, whatever the opacities.
    EXPECT_FALSE(notchShading(0.9, 1, zentra::ColorSchemeContrast::increased).has_value());
}

struct BlendCase {
    std::string_view name;
    std::optional<zentra::Material> material;
    zentra::ColorScheme scheme;
    zentra::BlendMode expected;
};
// With no material the blend mode is normal in either scheme. With a material it is plusDarker in
// light and plusLighter in dark.
constexpr BlendCase kBlendCases[] = {
    {"no material, light", std::nullopt, zentra::ColorScheme::light, zentra::BlendMode::normal},
    {"no material, dark", std::nullopt, zentra::ColorScheme::dark, zentra::BlendMode::normal},
    {"material, light", zentra::Material::menu, zentra::ColorScheme::light, zentra::BlendMode::plusDarker},
    {"material, dark", zentra::Material::windowBackground, zentra::ColorScheme::dark, zentra::BlendMode::plusLighter},
};

TEST(NotchNavigationViews, ThePageSymbolBlendsWithTheMaterialUnderIt) {
    for (const auto& c : kBlendCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pageSymbolBlendMode(c.material, c.scheme), c.expected);
    }
}

TEST(NotchNavigationViews, ThePreferenceKeepsTheFirstRectangleAndDefaultsToZero) {
    EXPECT_EQ(NotchNavigationPreferenceKey::defaultValue(), (zentra::Rect{0, 0, 0, 0}));
    zentra::Rect held{1, 2, 3, 4};
    // reduce keeps the rectangle it already holds, so the first value wins and the next one is
    // ignored.
    NotchNavigationPreferenceKey::reduce(held, [] { return zentra::Rect{5, 6, 7, 8}; });
    EXPECT_EQ(held, (zentra::Rect{1, 2, 3, 4}));
}

class NotchArtwork : public RuntimeTest {};

TEST_F(NotchArtwork, TheMaskLetsTheContentThroughOnlyInsideTheNotch) {
    registerNotchNavigationAssets();
    const auto mask = zentra::asset(kNotchOverlayInsetMaskAsset);
    const auto inset = zentra::asset(kNotchOverlayInsetAsset);
    ASSERT_TRUE(mask && inset);
    EXPECT_EQ(mask->pointSize(), (zentra::Size{20, 11}));
    EXPECT_EQ(inset->pointSize(), (zentra::Size{20, 11}));
    // The point coordinates are scaled and truncated to a pixel, then indexed row by row. For
    // example, (10, 10.5) gives pixel (20, 21) at index 21 × 40 + 20 = 860, and the top byte is
    // the alpha.
    auto alpha = [&](double x, double y) {
        const int px = static_cast<int>(x * mask->scale), py = static_cast<int>(y * mask->scale);
        return mask->pixels[static_cast<std::size_t>(py * mask->width + px)] >> 24;
    };
    EXPECT_EQ(alpha(0.5, 0.5), 255u);    // top corners: the notch background shows
    EXPECT_EQ(alpha(19.5, 10.5), 255u);  // bottom corners, outside the notch
    EXPECT_EQ(alpha(0.5, 10.5), 255u);
    EXPECT_EQ(alpha(10, 10.5), 0u);  // bottom middle: the content shows through
    EXPECT_EQ(alpha(10, 1), 255u);   // above the notch's top
}

}  // namespace
}  // namespace displays

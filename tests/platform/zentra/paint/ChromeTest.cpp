#include "platform/zentra/paint/ControlChrome.h"
#include "platform/zentra/paint/Raster.h"
#include "platform/zentra/paint/Symbols.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zentra::paint {
namespace {

bool isAccent(const Color& c) { return c.blue > 0.9 && c.red < 0.2 && c.alpha > 0.9; }

TEST(ControlChrome, ASwitchShowsItsStateOnTheTrack) {
    for (bool isOn : {false, true}) {
        SCOPED_TRACE(isOn ? "on" : "off");
        Raster raster(40, 20, 2);
        raster.clear(palette::kWindowBackground);
        drawSwitch(raster.context(), {4, 1, 32, 18}, isOn, {});
        // Probe the track near each end, away from the knob's shadow.
        Color left = raster.pixel(2 * 8, 2 * 10);
        Color right = raster.pixel(2 * 32, 2 * 10);
        // On: accent track with the white knob on the right. Off: grey track, knob on the left.
        EXPECT_EQ(isAccent(left), isOn);
        EXPECT_EQ(isAccent(right), false);
        EXPECT_EQ(right.red > 0.97 && right.green > 0.97, isOn);
        EXPECT_EQ(left.red > 0.97 && left.green > 0.97, !isOn);
    }
}

TEST(ControlChrome, ADisabledControlIsFadedNotHidden) {
    Raster enabled(40, 20, 1), disabled(40, 20, 1);
    for (Raster* r : {&enabled, &disabled}) r->clear(palette::kWhite);
    drawSwitch(enabled.context(), {4, 1, 32, 18}, true, {});
    drawSwitch(disabled.context(), {4, 1, 32, 18}, true, {.isEnabled = false});
    Color bright = enabled.pixel(10, 10);
    Color faded = disabled.pixel(10, 10);
    EXPECT_TRUE(isAccent(bright));
    EXPECT_GT(faded.red, bright.red + 0.3);
    EXPECT_LT(faded.red, 0.95);
}

struct SliderCase {
    const char* name;
    Rect frame;
    double fraction;
    double knobX;
};

// The knob (18 points wide) travels between the two ends of the frame, inset by half of it.
constexpr SliderCase kSliderCases[] = {
    {"minimum sits at the leading end", {10, 0, 218, 20}, 0, 19},
    {"maximum sits at the trailing end", {10, 0, 218, 20}, 1, 219},
    {"a quarter along", {10, 0, 218, 20}, 0.25, 69},
    {"below the range clamps to the minimum", {10, 0, 218, 20}, -0.5, 19},
    {"above the range clamps to the maximum", {10, 0, 218, 20}, 3, 219},
    {"a frame narrower than the knob pins it", {0, 0, 10, 20}, 0.5, 9},
};

TEST(ControlChrome, PlacesTheSliderKnobWhereItsValueLies) {
    for (const auto& c : kSliderCases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(sliderKnobCentreX(c.frame, c.fraction), c.knobX);
    }
}

TEST(ControlChrome, AClickOnTheSliderMapsBackToTheValueUnderIt) {
    Rect frame{10, 0, 218, 20};
    for (double fraction : {0.0, 0.1, 0.5, 0.9, 1.0}) {
        SCOPED_TRACE(fraction);
        EXPECT_NEAR(sliderFraction(frame, sliderKnobCentreX(frame, fraction)), fraction, 1e-12);
    }
    EXPECT_EQ(sliderFraction(frame, -100), 0);
    EXPECT_EQ(sliderFraction(frame, 1000), 1);
    EXPECT_EQ(sliderFraction({0, 0, 10, 20}, 5), 0);
}

// Ink of one colour channel summed over a box of the raster.
double inkIn(const Raster& raster, int x0, int y0, int x1, int y1) {
    double ink = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ink += raster.pixel(x, y).alpha;
    return ink;
}

TEST(Symbols, EverySymbolDrawsInsideItsBoxOnly) {
    for (std::string_view name : symbolNames()) {
        SCOPED_TRACE(std::string(name));
        Raster raster(40, 40, 2);
        raster.clear(palette::kClear);
        EXPECT_TRUE(drawSymbol(raster.context(), name, {10, 10, 20, 20}, palette::kBlack));
        double inside = inkIn(raster, 20, 20, 60, 60);
        double total = inkIn(raster, 0, 0, 80, 80);
        EXPECT_GT(inside, 20) << "draws almost nothing";
        // Round caps may spill a hair past the box; nothing more.
        EXPECT_LT(total - inside, 0.02 * total + 2);
        EXPECT_GT(symbolAspectRatio(name), 0);
    }
}

TEST(Symbols, AnUnknownNameShowsAPlaceholderAndSaysSo) {
    Raster raster(20, 20, 1);
    raster.clear(palette::kClear);
    EXPECT_FALSE(hasSymbol("no.such.symbol"));
    EXPECT_FALSE(drawSymbol(raster.context(), "no.such.symbol", {0, 0, 20, 20}, palette::kBlack));
    EXPECT_GT(inkIn(raster, 0, 0, 20, 20), 5);
}

TEST(Symbols, CutOutsPunchThroughTheSymbolAlone) {
    // The warning triangle's mark is cut out of its fill; what lies beneath must show
    // through it, not be erased.
    Raster raster(40, 40, 2);
    raster.clear(palette::kWhite);
    drawSymbol(raster.context(), "exclamationmark.triangle.fill", {0, 0, 40, 40}, palette::kBlack);
    EXPECT_EQ(raster.pixel(40, 40), palette::kWhite);
    EXPECT_EQ(raster.pixel(30, 60), palette::kBlack);
}

}  // namespace
}  // namespace zentra::paint

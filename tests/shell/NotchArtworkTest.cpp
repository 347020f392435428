/*
 * Rebuilds the two notch images the slow way and checks that the registered assets equal them
 * pixel for pixel. edgeY gives the notch edge as a cosine dip centred in the column.
 * distanceToEdge finds the nearest point of that edge by trying evenly spaced points along it.
 * reference supersamples every pixel on a 4 by 4 grid at scale 2 and turns the share of covered
 * samples into a grey-and-alpha pixel. The mask covers everything above the edge at full alpha,
 * and the inset covers a band one point wide around the edge at alpha 0.16.
 */
#include "shell/NotchNavigationViews.h"
#include "shell/NotchStripGeometry.h"

#include "tests/support/RuntimeTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace displays {
namespace {

// The notch artwork drawn the plain way: every sample measures its distance to the edge
// curve afresh, point by point along it. The registered images must match it exactly.
constexpr int kScale = 2;
constexpr int kSamples = 4;
constexpr double kDepth = 8;
constexpr double kHalfSpan = 9;

// u runs from -1 to 1 across a dip 18 points wide, centred in the column. At u = 0 the cosine term
// is 1, so the edge rises the full depth of 8 above the band's bottom. Where |u| is 1 or more the
// edge lies flat on the band's bottom.
double edgeY(double x) {
    const double u = (x - kNotchColumnWidth / 2) / kHalfSpan;
    if (std::abs(u) >= 1) return kNotchBandHeight;
    return kNotchBandHeight - kDepth * (1 + std::cos(std::numbers::pi * u)) / 2;
}

// The search starts from the vertical gap at x and then tries 81 points from 0 to the full column
// width (i / 80), keeping the smallest straight-line distance. Its precision is bounded by that
// spacing.
double distanceToEdge(double x, double y) {
    double best = std::abs(y - edgeY(x));
    for (int i = 0; i <= 80; ++i) {
        const double px = kNotchColumnWidth * i / 80;
        best = std::min(best, std::hypot(x - px, y - edgeY(px)));
    }
    return best;
}

// Pixels come out row by row, top row first. Sample (sx, sy) sits at (sx + 0.5) / 4 inside a
// pixel, divided by the scale to give points: pixel 0, sample 0 maps to x = 0.0625. Grey is
// premultiplied by a and packed into each of the three low bytes, with alpha in the top byte.
// Worked example: 8 of 16 samples at alpha 0.16 give a = 0.08, so the alpha byte is lround(20.4) =
// 20.
std::vector<std::uint32_t> reference(double white, double alpha, const std::function<bool(double, double)>& covers) {
    const int width = static_cast<int>(kNotchColumnWidth) * kScale;
    const int height = static_cast<int>(kNotchBandHeight) * kScale;
    std::vector<std::uint32_t> pixels;
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (covers((px + (sx + 0.5) / kSamples) / kScale, (py + (sy + 0.5) / kSamples) / kScale)) ++hits;
            const double coverage = double(hits) / (kSamples * kSamples);
            const double a = alpha * coverage;
            const auto alphaByte = static_cast<std::uint32_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
            const auto grey = static_cast<std::uint32_t>(std::lround(std::clamp(white * a, 0.0, 1.0) * 255));
            pixels.push_back((alphaByte << 24) | (grey << 16) | (grey << 8) | grey);
        }
    }
    return pixels;
}

class NotchArtworkReference : public RuntimeTest {};

TEST_F(NotchArtworkReference, BothImagesMatchTheArtworkDrawnSampleBySample) {
    // The assets have to be registered before zentra::asset can find them, and ASSERT_TRUE stops
    // the test if either one is missing.
    registerNotchNavigationAssets();
    const auto mask = zentra::asset(kNotchOverlayInsetMaskAsset);
    const auto inset = zentra::asset(kNotchOverlayInsetAsset);
    ASSERT_TRUE(mask && inset);
    EXPECT_EQ(mask->width, 40);
    EXPECT_EQ(mask->height, 22);
    EXPECT_EQ(mask->scale, 2);
    // For the mask, a sample counts only when it lies strictly above the edge curve.
    EXPECT_EQ(mask->pixels, reference(0, 1, [](double x, double y) { return y < edgeY(x); }));
    EXPECT_EQ(inset->width, 40);
    EXPECT_EQ(inset->height, 22);
    // For the inset, a sample counts when it lies within half a point of the curve, on either
    // side.
    EXPECT_EQ(inset->pixels, reference(0, 0.16, [](double x, double y) { return distanceToEdge(x, y) <= 0.5; }));
}

}  // namespace
}  // namespace displays

#include "shell/NotchNavigationViews.h"

#include "shell/NotchStripGeometry.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace displays {
namespace {

using zentra::View;

// The notch artwork is 20 by 11 points, drawn at two pixels per point.
constexpr int kArtScale = 2;
constexpr double kArtWidth = kNotchColumnWidth;
constexpr double kArtHeight = kNotchBandHeight;
// The notch rises this far from the bottom edge at its middle and spans the column but for
// one point at each side, so the divider line of the neighbouring band runs into its edge.
constexpr double kNotchDepth = 8;
constexpr double kNotchHalfSpan = 9;
// The contour line: as wide as a divider, in the separator's grey.
constexpr double kContourHalfWidth = 0.5;
constexpr double kContourWhite = 0;
constexpr double kContourAlpha = 0.16;
constexpr int kSamplesPerAxis = 4;

// y of the notch's edge at x (points, y down): the bottom edge outside the notch, a cosine
// bump inside it.
double notchEdgeY(double x) {
    const double u = (x - kArtWidth / 2) / kNotchHalfSpan;
    if (std::abs(u) >= 1) return kArtHeight;
    return kArtHeight - kNotchDepth * (1 + std::cos(std::numbers::pi * u)) / 2;
}

// The edge sampled at 81 points across the column, made once: the contour line measures
// its distance to these.
constexpr int kEdgeSteps = 80;
struct EdgePoints {
    std::array<double, kEdgeSteps + 1> x{};
    std::array<double, kEdgeSteps + 1> y{};
};

const EdgePoints& edgePoints() {
    static const EdgePoints points = [] {
        EdgePoints made;
        for (int i = 0; i <= kEdgeSteps; ++i) {
            made.x[i] = kArtWidth * i / kEdgeSteps;
            made.y[i] = notchEdgeY(made.x[i]);
        }
        return made;
    }();
    return points;
}

// Whether (x, y) lies within `halfWidth` of the edge (at `edgeY` straight above or below
// x): straight above or below it, or near one
// of its sample points. A point further than `halfWidth` across cannot be that near, so only
// the few sample points within `halfWidth` of x are measured: the sample points are evenly
// spaced, so those lie in a run of indices found by division (widened by one each side
// against rounding; the test below still decides).
bool nearEdge(double x, double y, double edgeY, double halfWidth) {
    if (std::abs(y - edgeY) <= halfWidth) return true;
    const auto& edge = edgePoints();
    constexpr double kStep = kArtWidth / kEdgeSteps;
    const int first = std::max(0, int(std::floor((x - halfWidth) / kStep)) - 1);
    const int last = std::min(kEdgeSteps, int(std::ceil((x + halfWidth) / kStep)) + 1);
    for (int i = first; i <= last; ++i) {
        if (std::abs(x - edge.x[i]) > halfWidth) continue;
        if (std::hypot(x - edge.x[i], y - edge.y[i]) <= halfWidth) return true;
    }
    return false;
}

std::uint32_t premultiplied(double white, double alpha) {
    const auto a = static_cast<std::uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    const auto c = static_cast<std::uint32_t>(std::lround(std::clamp(white * alpha, 0.0, 1.0) * 255));
    return (a << 24) | (c << 16) | (c << 8) | c;
}

// Where `covers` is decided without asking it: farther than `reach` across from every
// height the edge takes near a pixel, a point is covered above the edge when
// `coveredAbove` and below it when `coveredBelow`.
struct Reach {
    double distance = 0;
    bool coveredAbove = false;
    bool coveredBelow = false;
};

// Draws a 20 by 11 point image whose coverage at each point `covers` gives, handed the
// point and the edge's y at its x (worked out once for each column of sample points). Only
// the pixels near the edge ask `covers` sample by sample; the rest lie wholly on one side.
template <class Covers>
std::shared_ptr<const zentra::Bitmap> drawArt(double white, double alpha, Reach reach, Covers covers) {
    auto bitmap = std::make_shared<zentra::Bitmap>();
    bitmap->width = static_cast<int>(kArtWidth) * kArtScale;
    bitmap->height = static_cast<int>(kArtHeight) * kArtScale;
    bitmap->scale = kArtScale;
    bitmap->pixels.resize(static_cast<std::size_t>(bitmap->width * bitmap->height));
    constexpr int kSamples = kSamplesPerAxis * kSamplesPerAxis;
    const auto sampleAt = [](int pixel, int sample) { return (pixel + (sample + 0.5) / kSamplesPerAxis) / kArtScale; };
    std::vector<double> edgeYs(static_cast<std::size_t>(bitmap->width * kSamplesPerAxis));
    // The lowest and highest the edge runs within `reach` of each column's samples: its
    // samples' own heights and those of the edge points near enough across to count.
    std::vector<std::pair<double, double>> edgeSpans(static_cast<std::size_t>(bitmap->width));
    const auto& edge = edgePoints();
    constexpr double kStep = kArtWidth / kEdgeSteps;
    for (int px = 0; px < bitmap->width; ++px) {
        double low = kArtHeight, high = 0;
        for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
            const double y = notchEdgeY(sampleAt(px, sx));
            edgeYs[static_cast<std::size_t>(px * kSamplesPerAxis + sx)] = y;
            low = std::min(low, y);
            high = std::max(high, y);
        }
        if (reach.distance > 0) {
            const int first = std::max(0, int(std::floor((sampleAt(px, 0) - reach.distance) / kStep)) - 1);
            const int last =
                std::min(kEdgeSteps, int(std::ceil((sampleAt(px, kSamplesPerAxis - 1) + reach.distance) / kStep)) + 1);
            for (int i = first; i <= last; ++i) {
                low = std::min(low, edge.y[static_cast<std::size_t>(i)]);
                high = std::max(high, edge.y[static_cast<std::size_t>(i)]);
            }
        }
        // A hair wider, so that rounding in `covers` never decides a point placed outside.
        constexpr double kSlack = 1e-9;
        edgeSpans[static_cast<std::size_t>(px)] = {low - reach.distance - kSlack, high + reach.distance + kSlack};
    }
    for (int py = 0; py < bitmap->height; ++py) {
        const double top = sampleAt(py, 0), bottom = sampleAt(py, kSamplesPerAxis - 1);
        for (int px = 0; px < bitmap->width; ++px) {
            const auto [above, below] = edgeSpans[static_cast<std::size_t>(px)];
            int hits = 0;
            if (bottom < above) {
                hits = reach.coveredAbove ? kSamples : 0;
            } else if (top > below) {
                hits = reach.coveredBelow ? kSamples : 0;
            } else {
                for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
                    for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
                        const double x = sampleAt(px, sx);
                        const double y = sampleAt(py, sy);
                        if (covers(x, y, edgeYs[static_cast<std::size_t>(px * kSamplesPerAxis + sx)])) ++hits;
                    }
                }
            }
            const double coverage = double(hits) / kSamples;
            bitmap->pixels[static_cast<std::size_t>(py * bitmap->width + px)] = premultiplied(white, alpha * coverage);
        }
    }
    return bitmap;
}

}  // namespace

void registerNotchNavigationAssets() {
    assert(runtime::isOnMain() && "assets are registered on main");
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The mask is opaque above the notch's edge; below it the content under the strip shows
    // through, so the page reaches up into the strip under the selected item.
    zentra::registerAsset(
        kNotchOverlayInsetMaskAsset,
        drawArt(0, 1, Reach{.coveredAbove = true}, [](double, double y, double edgeY) { return y < edgeY; }));
    // The inset draws the divider's line along the notch's edge.
    zentra::registerAsset(
        kNotchOverlayInsetAsset,
        drawArt(kContourWhite, kContourAlpha, Reach{.distance = kContourHalfWidth},
                [](double x, double y, double edgeY) { return nearEdge(x, y, edgeY, kContourHalfWidth); }));
}

std::optional<zentra::LinearGradient> notchShading(double topOpacity, double bottomOpacity,
                                                   zentra::ColorSchemeContrast contrast) {
    if (contrast == zentra::ColorSchemeContrast::increased) return std::nullopt;
    using Stop = zentra::LinearGradient::Stop;
    return zentra::LinearGradient{.stops = {Stop{zentra::SystemColor::quinaryLabel, topOpacity, 0},
                                            Stop{zentra::SystemColor::quinaryLabel, bottomOpacity, 1}},
                                  .startPoint = zentra::UnitPoint::top(),
                                  .endPoint = zentra::UnitPoint::bottom()};
}

View notchShadingView(double topOpacity, double bottomOpacity) {
    const auto gradient =
        notchShading(topOpacity, bottomOpacity, zentra::environment<zentra::ColorSchemeContrastKey>());
    return gradient ? zentra::ColorView(zentra::Paint(*gradient)) : zentra::EmptyView();
}

View NotchNavigationFullBackground::body() const {
    auto window = zentra::ColorView(ZqColor::windowBackgroundColor().paint());
    auto bottomLine = zentra::VStack(zentra::HorizontalAlignment::center, 0, {zentra::Spacer(), zentra::Divider()});
    return zentra::ZStack({window, bottomLine, notchShadingView(gradientStop, 1)});
}

View NotchNavigationNotchBackground::body() const {
    registerNotchNavigationAssets();
    auto inset = zentra::Image(kNotchOverlayInsetAsset).accessibilityHidden();
    auto mask = zentra::Image(kNotchOverlayInsetMaskAsset)
                    .renderingMode(zentra::ImageRendering::template_)
                    .foregroundStyle(ZqColor::windowBackgroundColor().paint())
                    .accessibilityHidden();
    return zentra::ZStack(
               {zentra::ColorView(ZqColor::windowBackgroundColor().paint()), notchShadingView(gradientStop, 1)})
        .frame(std::nullopt, kNotchBandHeight)
        .overlay(inset, zentra::Alignment::bottom())
        .mask(mask, zentra::Alignment::bottom());
}

zentra::BlendMode pageSymbolBlendMode(std::optional<zentra::Material> backgroundMaterial,
                                      zentra::ColorScheme colorScheme) {
    if (!backgroundMaterial) return zentra::BlendMode::normal;
    switch (colorScheme) {
        case zentra::ColorScheme::light: return zentra::BlendMode::plusDarker;
        case zentra::ColorScheme::dark: return zentra::BlendMode::plusLighter;
    }
    return zentra::BlendMode::normal;
}

View NotchNavigationPageButton::Style::VisualEffectView::body() const {
    auto effectView = _effectView.get();
    if (!effectView) {
        // Material 5 is the menu material; blending mode 1 blends within the window.
        effectView = ZqVisualEffectView::make();
        effectView->setMaterial(5);
        effectView->setBlendingMode(1);
        _effectView.set(effectView);
    }
    return visualEffectBackground(*effectView);
}

View NotchNavigationPageButton::Style::makeBody(const zentra::ButtonConfiguration& configuration) const {
    const auto blend = pageSymbolBlendMode(zentra::environment<zentra::BackgroundMaterialKey>(),
                                           zentra::environment<zentra::ColorSchemeKey>());
    const auto level =
        configuration.isPressed ? zentra::HierarchicalLevel::primary : zentra::HierarchicalLevel::secondary;
    return zentra::ZStack({View(VisualEffectView{})
                               .frame(zentra::FrameSpec{.maxWidth = zentra::kInfinity, .maxHeight = zentra::kInfinity}),
                           configuration.label.foregroundStyle(level).blendMode(blend)});
}

View NotchNavigationPageButton::body() const {
    constexpr double kSymbolSize = 26;
    const char* symbol = direction == Direction::left ? "chevron.compact.left" : "chevron.compact.right";
    auto style = Style{};
    return zentra::Button(zentra::SystemImage(symbol).font(zentra::Font::system(kSymbolSize)), action)
        .buttonStyle(
            [style](const zentra::ButtonConfiguration& configuration) { return style.makeBody(configuration); })
        .focusable(false);
}

}  // namespace displays

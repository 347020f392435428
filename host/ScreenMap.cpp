/*
 * Draws and describes a small map of the simulated screens and of the windows the window system
 * shows. currentScreenMap gathers each screen's ID and frames with the shown windows.
 * placeScreenMap fits the union of the screen frames into a panel at the window's top right,
 * turning screen coordinates (y growing upwards) into the window's (y growing downwards).
 * paintScreenMap draws the panel, the screens with their IDs, then each window in its own colour.
 * describeScreenMap gives the same map as text.
 */
#include "host/ScreenMap.h"

#include "platform/halcyra/ZqScreen.h"
#include "platform/zentra/core/SystemColors.h"
#include "platform/zentra/paint/Palette.h"
#include "platform/zentra/paint/Shapes.h"
#include "platform/zentra/paint/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace host {
namespace {

// The panel's largest size, padding included; the map is scaled down to fit within it.
constexpr double kLargestWidth = 200;  // points
constexpr double kLargestHeight = 120;
constexpr double kMargin = 12;       // from the window's edges
constexpr double kPadding = 10;      // inside the panel
constexpr double kSmallestSide = 2;  // a window thinner than this is drawn this thick

// %g prints each value in its shortest form: 1920 rather than 1920.000000.
std::string rectText(const JvRect& r) {
    char text[128];
    std::snprintf(text, sizeof text, "(%g, %g, %g, %g)", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return text;
}

// The colour is always resolved in the light scheme at standard contrast, and its alpha is scaled
// by the window's alphaValue, clamped to 0 to 1.
zentra::Color colourOf(const sim::WindowOnScreen& window) {
    auto colour = zentra::systemColor(window.backgroundColor.systemColor(), zentra::ColorScheme::light,
                                      zentra::ColorSchemeContrast::standard);
    colour.alpha *= std::clamp(window.alphaValue, 0.0, 1.0);
    return colour;
}

// Turns 0 to 1 into 0 to 255, rounded: 0.5 gives 127.5, which lround rounds to 128.
unsigned channel(double value) { return static_cast<unsigned>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }

}  // namespace

std::optional<ScreenMap> currentScreenMap() {
    auto windows = sim::windowsOnScreen();
    // No map when no window is shown, even though screens exist.
    if (windows.empty()) return std::nullopt;
    ScreenMap map;
    for (const auto& screen : ZqScreen::screens())
        map.screens.push_back({screen->displayID(), screen->frame(), screen->visibleFrame()});
    map.windows = std::move(windows);
    return map;
}

zentra::Rect ScreenMapPlacement::place(const JvRect& rect) const {
    // The distance below the union's top edge becomes the distance down from the panel's top.
    return {box.x + padding + (rect.origin.x - left) * scale,
            box.y + padding + (top - (rect.origin.y + rect.size.height)) * scale, rect.size.width * scale,
            rect.size.height * scale};
}

ScreenMapPlacement placeScreenMap(const std::vector<JvRect>& screenFrames, zentra::Size window) {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (const auto& frame : screenFrames) {
        minX = std::min(minX, frame.origin.x);
        minY = std::min(minY, frame.origin.y);
        maxX = std::max(maxX, frame.origin.x + frame.size.width);
        maxY = std::max(maxY, frame.origin.y + frame.size.height);
    }
    ScreenMapPlacement placement;
    placement.padding = kPadding;
    const double wide = maxX - minX, high = maxY - minY;
    // The negated comparisons also catch NaN; with no screens the bounds stay infinite, wide is
    // -inf, and the panel is an empty square twice the padding.
    if (!(wide > 0) || !(high > 0) || !std::isfinite(wide) || !std::isfinite(high)) {
        placement.box = {window.width - kMargin - 2 * kPadding, kMargin, 2 * kPadding, 2 * kPadding};
        return placement;
    }
    // The tighter side decides: a 1000×500 union gives min(180/1000, 100/500) = 0.18, a 200×110
    // panel at x = 720−12−200 = 508, and the screen's frame is placed at (518, 22, 180, 90).
    placement.scale = std::min((kLargestWidth - 2 * kPadding) / wide, (kLargestHeight - 2 * kPadding) / high);
    placement.left = minX;
    // top is the highest edge, since place measures downwards from it.
    placement.top = maxY;
    const double boxWidth = wide * placement.scale + 2 * kPadding;
    const double boxHeight = high * placement.scale + 2 * kPadding;
    placement.box = {window.width - kMargin - boxWidth, kMargin, boxWidth, boxHeight};
    return placement;
}

void paintScreenMap(cairo_t* cr, const ScreenMap& map, zentra::Size window, double scale) {
    using namespace zentra::paint;
    std::vector<JvRect> frames;
    for (const auto& screen : map.screens) frames.push_back(screen.frame);
    const auto placement = placeScreenMap(frames, window);
    // The save and restore keep the caller's cairo state across the drawing.
    cairo_save(cr);
    // The panel is painted first so that the screens and windows lie over it.
    paintShadow(cr, placement.box, 8, 6, 2, hexColor(0x000000, 0.18));
    fillRoundedRect(cr, placement.box, 8, hexColor(0xffffff, 0.94));
    strokeRoundedRect(cr, placement.box, 8, 1, hexColor(0x000000, 0.15));
    for (const auto& screen : map.screens) {
        // Screens are snapped to whole pixels at `scale`; windows are not.
        const auto box = alignedToPixels(placement.place(screen.frame), scale);
        fillRoundedRect(cr, box, 1.5, hexColor(0xdfe3e8), zentra::CornerStyle::circular);
        strokeRoundedRect(cr, box, 1.5, 1, hexColor(0x5a6068), zentra::CornerStyle::circular);
        zentra::TextContent label;
        label.text = std::to_string(screen.displayID);
        label.lineLimit = 1;
        drawText(cr, label, zentra::Font::system(9), inset(box, 4, 3), hexColor(0x5a6068));
    }
    // Windows are filled in the map's order, so a later one covers an earlier one.
    for (const auto& shown : map.windows) {
        auto box = placement.place(shown.frame);
        // A thin window (a border) keeps a visible width, growing towards the screen's inside.
        if (box.width < kSmallestSide) {
            // A box 0.5 wide at x = 700, right of the panel's middle, moves to x = 698.5 and
            // becomes 2 wide, so it grows to the left.
            if (box.x + box.width / 2 > placement.box.midX()) box.x -= kSmallestSide - box.width;
            box.width = kSmallestSide;
        }
        if (box.height < kSmallestSide) {
            if (box.y + box.height / 2 > placement.box.midY()) box.y -= kSmallestSide - box.height;
            box.height = kSmallestSide;
        }
        cairo_new_path(cr);
        addRectPath(cr, box);
        setSource(cr, colourOf(shown));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

std::string describeScreenMap(const ScreenMap& map) {
    // The count takes "window" for exactly one and "windows" otherwise, zero included.
    std::string text = "Simulated screens (the window system shows " + std::to_string(map.windows.size()) +
                       (map.windows.size() == 1 ? " window" : " windows") + ")\n";
    for (const auto& screen : map.screens)
        text += "  Screen " + std::to_string(screen.displayID) + " " + rectText(screen.frame) + " visible " +
                rectText(screen.visible) + "\n";
    for (const auto& shown : map.windows) {
        const auto colour = zentra::systemColor(shown.backgroundColor.systemColor(), zentra::ColorScheme::light,
                                                zentra::ColorSchemeContrast::standard);
        char look[64];
        // The alpha is printed as the window reports it, unclamped, while each colour channel is
        // clamped to 0 to 255.
        std::snprintf(look, sizeof look, " colour #%02x%02x%02x alpha %g", channel(colour.red), channel(colour.green),
                      channel(colour.blue), shown.alphaValue);
        text += "  Window " + std::to_string(shown.number) + " " + rectText(shown.frame) + " level " +
                std::to_string(shown.level) + look + "\n";
    }
    return text;
}

}  // namespace host

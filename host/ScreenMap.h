#pragma once

#include "platform/halcyra/HalcyraPart.h"
#include "platform/lattica/Geometry.h"
#include "platform/zentra/core/Geometry.h"

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The host's picture of the simulated machine's screens while the window system shows
// windows of its own (the red frame around a display whose tile is dragged): a small map in
// the top-right corner of the pane's window, over the pane, with every screen outlined and
// every window on screen drawn at its frame in its colour. Only the host draws it; the pane
// never sees it. Main actor.
namespace host {

struct ScreenMap {
    struct Screen {
        std::int32_t displayID = 0;
        JvRect frame{};    // toolkit coordinates: y upward from the bottom of the screen at (0, 0)
        JvRect visible{};  // without the menu bar and the dock
    };
    std::vector<Screen> screens;
    std::vector<sim::WindowOnScreen> windows;  // back to front
};

// The map of the machine now; none while the window system shows no window.
std::optional<ScreenMap> currentScreenMap();

// Where the map stands in a pane window of `window` points, and how it shows toolkit
// coordinates there. Pure.
struct ScreenMapPlacement {
    zentra::Rect box;  // the map's panel, in window points
    double scale = 0;  // window points per toolkit point
    double left = 0;   // the toolkit x shown at the panel's inner left edge
    double top = 0;    // the toolkit y shown at the panel's inner top edge
    double padding = 0;

    // A toolkit rectangle in window points (y downward).
    zentra::Rect place(const JvRect& rect) const;
};
ScreenMapPlacement placeScreenMap(const std::vector<JvRect>& screenFrames, zentra::Size window);

// Draws the map over what is painted on `cr` (window points; `scale` pixels per point).
void paintScreenMap(cairo_t* cr, const ScreenMap& map, zentra::Size window, double scale);

// The map as lines of text, for the view tree.
std::string describeScreenMap(const ScreenMap& map);

}  // namespace host

#pragma once

#include "core/Forward.h"

#include <memory>

// What the display chooser reads of a display it shows. A Display is the chooser's provider:
// a local display answers its window-server display, a linked device's display
// (TessaryDeviceDisplay) its linked display. Identity, equality and hash go by display ID
// (Display's own). Main actor.
namespace displays {

struct DisplayNavigationProvider {
    // The window-server display; none for a linked device's display.
    static XwDisplayPtr display(const Display& provider);
    // The linked device's display; none for a local display.
    static std::shared_ptr<const CrossdeckDisplay> crossdeckDisplay(const Display& provider);
    // Two providers stand for the same display.
    static bool isSame(const DisplayRef& a, const DisplayRef& b);
};

}  // namespace displays

#pragma once

#include "core/Forward.h"
#include "shell/DisplayNavigationGeometry.h"

#include "platform/Zentra.h"
#include "platform/halcyra/ZqImage.h"

#include <memory>

// One item of the display chooser: one display for one render, with its enclosure preview
// scaled to points, where the display's picture sits in the preview's screen area, and the
// sidebar and touch strip of a tablet used as a display. Made by the chooser at each render
// and dropped with it; identity by the display's ID. Main actor.
namespace displays {

class DisplayNavigationState;

class DisplayNavigationItem {
public:
    // Takes the display's preview from the state (current generation, then the one before,
    // then the generic one) and works out the geometry.
    static std::shared_ptr<DisplayNavigationItem> make(DisplayRef provider,
                                                       std::shared_ptr<DisplayNavigationState> state);

    // What the item shows.
    XwDisplayPtr display;
    std::shared_ptr<const CrossdeckDisplay> crossdeckDisplay;
    DisplayRef displayProvider;
    DisplayID id = 0;
    std::shared_ptr<DisplayNavigationState> state;
    ZqImageRef thumbnail;
    double cornerRadius = 0;
    static constexpr double tandelSidebarWidthPercent = kTandelSidebarWidthPercent;
    static constexpr double tandelFendrowHeightPercent = kTandelFendrowHeightPercent;
    TandelLayout tandel;  // isTandel, sidebarShown, sidebarRight, showFendrow, fendrowTop

    // Geometry in points, from the preview.
    zentra::Size thumbSize;
    zentra::Rect screenFrame;  // origin at the scaled image's top-left corner
    zentra::Size screenSize;   // the picture drawn in the screen area
    zentra::Rect deviceFrame;  // (0, 0, thumbSize)
    // The geometry as drawn; the chooser sets it from the fields above.
    zentra::Size scaledThumbSize;
    zentra::Rect scaledScreenFrame;
    zentra::Size scaledScreenSize;
    zentra::Rect scaledDeviceFrame;

    zentra::Alignment screenAlignment() const { return displays::screenAlignment(tandel); }
    // Whether `other` shows what this item shows: the same display through the same state,
    // picture and geometry. The display-panel object each was made from may differ.
    bool showsSameAs(const DisplayNavigationItem& other) const;
    friend bool operator==(const DisplayNavigationItem& a, const DisplayNavigationItem& b) { return a.id == b.id; }

private:
    DisplayNavigationItem() = default;
    void applyTandelLayout();
};

// An item as the paging container holds it: a copyable value, equal by the item's id.
struct DisplayNavigationItemHandle {
    std::shared_ptr<DisplayNavigationItem> item;

    DisplayID id() const { return item ? item->id : 0; }
    friend bool operator==(const DisplayNavigationItemHandle& a, const DisplayNavigationItemHandle& b) {
        return a.id() == b.id();
    }
};

}  // namespace displays

template <>
struct std::hash<displays::DisplayNavigationItem> {
    std::size_t operator()(const displays::DisplayNavigationItem& item) const noexcept {
        return std::hash<displays::DisplayID>{}(item.id);
    }
};

#pragma once

#include "core/Forward.h"
#include "shell/DisplayNavigationItem.h"

#include "platform/Zentra.h"

#include <functional>
#include <memory>
#include <optional>

// The views of one chooser item: the device preview with the display's picture in its
// screen area, the title block, and the overlays that keep the tallest preview and title in
// the chooser state so that every item of the strip lines up. Values, rebuilt at every
// render; they observe their display and the chooser state. Main actor.
namespace displays {

class DisplayNavigationState;

// The device preview of one item.
struct DisplayNavigationContainer {
    std::function<zentra::View(const DisplayRef&, zentra::Size)> displayContent;
    std::shared_ptr<DisplayNavigationItem> displayItem;

    zentra::View body() const;
};

// What fills the preview's screen area: black, a tablet's sidebar and touch strip, and the
// display's picture.
zentra::View displayNavigationScreenContent(const DisplayNavigationItem& item,
                                            const std::function<zentra::View(const DisplayRef&, zentra::Size)>& content);

// The title block of one item: the title, then the subtitle; empty without both builders.
struct DisplayNavigationTitle {
    std::shared_ptr<DisplayNavigationItem> displayItem;
    std::function<zentra::View(const DisplayRef&)> titleContent;
    std::function<std::optional<zentra::View>(const DisplayRef&)> subtitleContent;
    double width = 0;

    zentra::View body() const;
};

// Which measured height of the state an overlay keeps.
enum class MeasuredHeight { display, title };

// Raises the height to the measured one; always a published write, also when unchanged.
void recordTallest(DisplayNavigationState& state, MeasuredHeight height, const zentra::GeometryProxy& geometry);
// The clear overlay that measures the view under it when it appears and whenever the
// state's `update` changes.
zentra::View measuringOverlay(const std::shared_ptr<DisplayNavigationState>& state, MeasuredHeight height);

// Registers the tablet sidebar and touch-strip artwork, once.
void registerTandelArtwork();

}  // namespace displays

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

// Whether two builders are the same plain function; any other closure counts as
// different, since what it captured cannot be compared.
template <class Signature>
bool isSameBuilder(const std::function<Signature>& a, const std::function<Signature>& b) {
    if (!a || !b) return !a && !b;
    const auto* first = a.template target<Signature*>();
    const auto* second = b.template target<Signature*>();
    return first && second && *first == *second;
}

// The device preview of one item.
struct DisplayNavigationContainer {
    std::function<zentra::View(const DisplayRef&, zentra::Size)> displayContent;
    std::shared_ptr<DisplayNavigationItem> displayItem;

    zentra::View body() const;
    // The same item through the same builder: the toolkit keeps the evaluated preview, so a
    // change elsewhere in the chooser (the selection) leaves it alone.
    friend bool operator==(const DisplayNavigationContainer& a, const DisplayNavigationContainer& b) {
        return a.displayItem == b.displayItem && isSameBuilder(a.displayContent, b.displayContent);
    }
};

// What fills the preview's screen area: black, a tablet's sidebar and touch strip, and the
// display's picture.
zentra::View displayNavigationScreenContent(
    const DisplayNavigationItem& item, const std::function<zentra::View(const DisplayRef&, zentra::Size)>& content);

// The title block of one item: the title, then the subtitle; empty without both builders.
struct DisplayNavigationTitle {
    std::shared_ptr<DisplayNavigationItem> displayItem;
    std::function<zentra::View(const DisplayRef&)> titleContent;
    std::function<std::optional<zentra::View>(const DisplayRef&)> subtitleContent;
    double width = 0;

    zentra::View body() const;
    // As for the preview: the same item, width and builders keep the evaluated title.
    friend bool operator==(const DisplayNavigationTitle& a, const DisplayNavigationTitle& b) {
        return a.displayItem == b.displayItem && a.width == b.width && isSameBuilder(a.titleContent, b.titleContent) &&
               isSameBuilder(a.subtitleContent, b.subtitleContent);
    }
};

// Which measured height of the state an overlay keeps.
enum class MeasuredHeight { display, title };

// Raises the height to the measured one; always a published write, also when unchanged.
void recordTallest(DisplayNavigationState& state, MeasuredHeight height, const zentra::GeometryProxy& geometry);
// The clear overlay that measures the view under it when it appears and whenever the
// state's `update` changes.
zentra::View measuringOverlay(const std::shared_ptr<DisplayNavigationState>& state, MeasuredHeight height);

}  // namespace displays

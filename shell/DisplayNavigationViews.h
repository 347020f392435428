#pragma once

#include "core/Forward.h"
#include "shell/DisplayNavigationItem.h"

#include "platform/Zentra.h"

#include <cstdint>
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

// What the device preview of one item draws: its screen and the device picture around it.
// Observes the display, whose change signal draws it again.
struct DisplayNavigationDevicePicture {
    std::function<zentra::View(const DisplayRef&, zentra::Size)> displayContent;
    std::shared_ptr<DisplayNavigationItem> displayItem;

    zentra::View body() const;
    // The same item through the same builder: the toolkit keeps the evaluated picture, so a
    // change elsewhere in the chooser (the selection, a measured height) leaves it alone.
    friend bool operator==(const DisplayNavigationDevicePicture& a, const DisplayNavigationDevicePicture& b) {
        return a.displayItem == b.displayItem && isSameBuilder(a.displayContent, b.displayContent);
    }
};

// The device preview of one item. It observes the display and the chooser state: a change
// signal of either evaluates it again, and the picture with it where the display changed.
struct DisplayNavigationContainer {
    std::function<zentra::View(const DisplayRef&, zentra::Size)> displayContent;
    std::shared_ptr<DisplayNavigationItem> displayItem;

    zentra::View body() const;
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

// The preview part of a row: the device preview with its measuring overlay, standing at the
// bottom of the tallest preview's height so that previews of different heights line up along
// their lower edges above the titles. A view of its own that observes the state: a new
// measured height lays out this part again and leaves the row around it as it stands.
struct DisplayNavigationPreviewArea {
    DisplayNavigationContainer preview;
    std::shared_ptr<DisplayNavigationState> state;

    zentra::View body() const;
    friend bool operator==(const DisplayNavigationPreviewArea&, const DisplayNavigationPreviewArea&) = default;
};

// The title part of a row: the title block with its measuring overlay, framed to the tallest
// title's height. Observes the state, as the preview part does.
struct DisplayNavigationTitleArea {
    DisplayNavigationTitle title;
    std::shared_ptr<DisplayNavigationState> state;

    zentra::View body() const;
    friend bool operator==(const DisplayNavigationTitleArea&, const DisplayNavigationTitleArea&) = default;
};

// Which measured height of the state an overlay keeps.
enum class MeasuredHeight { display, title };

// Raises the height to the measured one; always a published write, also when unchanged.
void recordTallest(DisplayNavigationState& state, MeasuredHeight height, const zentra::GeometryProxy& geometry);

// The clear overlay that measures the view under it when it appears and whenever the
// state's `update` changes. A view of its own, kept while the generation it was made at
// stands, so a new measured height leaves it as it is.
struct DisplayNavigationMeasuringOverlay {
    std::weak_ptr<DisplayNavigationState> state;
    MeasuredHeight height = MeasuredHeight::display;
    std::uint64_t update = 0;

    zentra::View body() const;
    friend bool operator==(const DisplayNavigationMeasuringOverlay& a, const DisplayNavigationMeasuringOverlay& b) {
        return !a.state.owner_before(b.state) && !b.state.owner_before(a.state) && a.height == b.height &&
               a.update == b.update;
    }
};
zentra::View measuringOverlay(const std::shared_ptr<DisplayNavigationState>& state, MeasuredHeight height);

}  // namespace displays

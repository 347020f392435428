#pragma once

#include "core/Forward.h"

#include "platform/Zentra.h"

#include <memory>
#include <optional>

namespace displays {

class PanorelExtension;

// The pane's root view: "Gathering displays data…" until the manager knows a display, then
// the display chooser over every display with the selected display's page. While the
// chooser is shown the pane object knows the window (handed over when it appears); when it
// goes away the window's occlusion task stops. Of one render for the next it keeps only the
// evening-shift model of the page of the same display. Main actor.
struct DisplaysView {
    std::shared_ptr<PanorelExtension> settings;
    std::shared_ptr<DisplaysManager> displaysManager;

    zentra::View body() const;
};

// The chooser item's picture: the display's desktop picture filling `size`, centred and
// clipped; it monitors the desktop while it is shown.
zentra::View displayItemPicture(const DisplayRef& display, zentra::Size size);
// The chooser item's title and subtitle (none: a single line), and the page's label.
zentra::View displayItemTitle(const DisplayRef& display);
std::optional<zentra::View> displayItemSubtitle(const DisplayRef& display);

}  // namespace displays

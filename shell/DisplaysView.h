#pragma once

#include "core/Forward.h"

#include "platform/Zentra.h"

#include <memory>

namespace displays {

class PanorelExtension;

// The pane's root view: "Gathering displays data…" until the manager knows a display, then
// the display chooser over every display with the selected display's page. Main actor.
struct DisplaysView {
    std::shared_ptr<PanorelExtension> settings;
    std::shared_ptr<DisplaysManager> displaysManager;

    zentra::View body() const;
};

}  // namespace displays

#pragma once

#include "modes/DisplayModesModule.h"

#include "platform/Zentra.h"

#include <memory>

namespace displays {

// The "Refresh rate" row: a picker of the current resolution's refresh rates bound to the
// display's current mode number. A view value; main actor.
struct RefreshRateModuleView {
    std::shared_ptr<DisplayModesModule> model;
    zentra::View body() const;
};

// `content` with the alert that holds back a mode the display-panel model does not call
// safe, whichever control asked for it (a refresh rate, a resolution). It goes on a view
// that is there whenever the display's modes model is, even on a display with one rate.
zentra::View withUnsafeModeAlert(zentra::View content, const std::shared_ptr<DisplayModesModule>& model);

}  // namespace displays

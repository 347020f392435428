#pragma once

#include "modes/DisplayModesModule.h"

#include "platform/Zentra.h"

#include <memory>

namespace displays {

// The "Refresh rate" row: a picker of the current resolution's refresh rates bound to the
// display's current mode number, with the alert that holds back a mode the display-panel
// model does not call safe. A view value; main actor.
struct RefreshRateModuleView {
    std::shared_ptr<DisplayModesModule> model;
    zentra::View body() const;
};

// The two high-dynamic-range switches. View values; main actor.
class HDRModule;
class HDRModeModule;
struct HDRModuleView {
    std::shared_ptr<HDRModule> model;
    zentra::View body() const;
};
struct HDRModeModuleView {
    std::shared_ptr<HDRModeModule> model;
    zentra::View body() const;
};

}  // namespace displays

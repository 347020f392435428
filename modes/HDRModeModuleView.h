#pragma once

#include "platform/Zentra.h"

#include <memory>

namespace displays {

class HDRModeModule;

// The "High Dynamic Range" switch, with its descriptive text, bound to whether the display
// prefers its high-dynamic-range modes. A view value; main actor.
struct HDRModeModuleView {
    std::shared_ptr<HDRModeModule> model;
    zentra::View body() const;
};

}  // namespace displays

#pragma once

#include "core/Forward.h"

#include "platform/Zentra.h"

#include <memory>

namespace displays {

// The display page's section with the refresh rate and the HDR rows of the selected display;
// nothing when the display has none of their models. A view value; main actor.
struct MiscellaneousGroupView {
    std::shared_ptr<DisplaysManager> displaysManager;
    zentra::View body() const;
};

}  // namespace displays

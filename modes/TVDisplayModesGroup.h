#pragma once

#include "core/Forward.h"

#include "platform/Zentra.h"

#include <memory>

namespace displays {

// The display page's section with the TV policy of the selected display's TV module.
// (Stand-in until its subsystem lands: it shows nothing.) A view value; main actor.
struct TVDisplayModesGroup {
    std::shared_ptr<DisplaysManager> displaysManager;
    zentra::View body() const { return zentra::EmptyView(); }
};

}  // namespace displays

#pragma once

#include "core/Forward.h"

#include "platform/Zentra.h"

#include <memory>

namespace displays {

class TVDisplayModesModule;

// The picker of the default policy for a newly connected TV, with the chosen policy's
// subtitle beneath its label. A view value; main actor.
struct TVDisplayModesModuleView {
    std::shared_ptr<TVDisplayModesModule> model;
    zentra::View body() const;
};

// The display page's section with the TV policy of the selected display's TV module;
// nothing for a display without one. A view value; main actor.
struct TVDisplayModesGroup {
    std::shared_ptr<DisplaysManager> displaysManager;
    zentra::View body() const;
};

}  // namespace displays

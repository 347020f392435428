#pragma once

#include "core/Forward.h"

#include "platform/Zentra.h"

#include <memory>

namespace displays {

// The display page's profile section: the colour-profile picker of the selected display, its
// preset rows (PresetsViewSlot.h), or nothing when the display has neither module. It carries
// the "profileSection" deep-link anchor. A view value; main actor.
struct ProfileGroupView {
    std::shared_ptr<DisplaysManager> displaysManager;
    zentra::View body() const;
};

}  // namespace displays

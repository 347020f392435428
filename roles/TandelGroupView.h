#pragma once

#include "core/Forward.h"
#include "roles/TandelModule.h"
#include "roles/TandelSettings.h"

#include "platform/Zentra.h"

#include <memory>

namespace displays {

// The rows of a tablet display's options: where the sidebar and the touch strip show, and
// the stylus's double tap. Every change is written at once. A view value; main actor.
struct TandelModuleView {
    std::shared_ptr<TandelModule> model;
    std::shared_ptr<TandelSettings> settings;
    zentra::View body() const;
};

// The display page's group of tablet options: shown when the selected display has a tablet
// module, under the deep-link anchor "tandelSection". A view value; main actor.
struct TandelGroupView {
    std::shared_ptr<DisplaysManager> displaysManager;
    zentra::View body() const;
};

}  // namespace displays

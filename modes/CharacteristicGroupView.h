#pragma once

#include "core/Forward.h"

#include "platform/Zentra.h"

#include <memory>

namespace displays {

class RotationModule;
class OverscanModule;

// The "Rotation" picker of one display. A view value; main actor.
struct RotationModuleView {
    std::shared_ptr<RotationModule> model;
    zentra::View body() const;
};

// The "Overscan" toggle of a TV or projector. A view value; main actor.
struct OverscanModuleView {
    std::shared_ptr<OverscanModule> model;
    zentra::View body() const;
};

// The display page's section with the rotation, underscan and overscan rows of the selected
// display; nothing when it has none of their models. A view value; main actor.
struct CharacteristicGroupView {
    std::shared_ptr<DisplaysManager> displaysManager;
    zentra::View body() const;
};

}  // namespace displays

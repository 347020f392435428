#pragma once

#include "core/Forward.h"

#include "platform/Zentra.h"

#include <memory>

namespace displays {

class AmbitintModule;
class BrightnessModule;

// The display page's section with the selected display's brightness slider, its
// automatic-brightness toggle and its ambient white-point toggle. Absent when the display
// has neither a brightness nor a white-point module. A view value; main actor.
struct AmbienceGroupView {
    std::shared_ptr<DisplaysManager> displaysManager;
    zentra::View body() const;
};

// The slider and the automatic-brightness toggle of one brightness module; empty while the
// brightness cannot be changed. Shown only by the section.
struct BrightnessView {
    std::shared_ptr<BrightnessModule> model;
    zentra::View body() const;
};

// The white-point toggle with its description; empty while the module is not visible.
struct AmbitintView {
    std::shared_ptr<AmbitintModule> model;
    zentra::View body() const;
};

}  // namespace displays

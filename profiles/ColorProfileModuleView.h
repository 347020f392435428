#pragma once

#include "platform/Zentra.h"

#include <memory>

namespace displays {

class ColorProfileModule;

// The "Color profile" picker of one display: the profiles made for it, a divider, the other
// profiles, then "Customize…" (the customise sheet) and, for a projector, "Projector…" (the
// projector calibrator). Choosing a profile makes it the display's. A view value; main actor.
struct ColorProfileModuleView {
    std::shared_ptr<ColorProfileModule> model;
    zentra::View body() const;
};

}  // namespace displays

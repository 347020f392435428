#pragma once

#include "core/DisplayModule.h"

namespace displays {

// The colour-profile model of one display without presets (stand-in until the colour
// profile subsystem lands: it lists no profiles). Owned by its display's module map; main
// actor only.
class ColorProfileModule : public DisplayModule {
public:
    explicit ColorProfileModule(const DisplayRef& display);
    std::string_view typeName() const override { return "ColorProfileModule"; }
};

}  // namespace displays

#pragma once

#include "core/DisplayModule.h"

namespace displays {

// The display-mode model of one display (stand-in until the display-mode subsystem lands:
// it keeps no mode state and re-reads nothing).
// Owned by its display's module map; main actor only.
class DisplayModesModule : public DisplayModule {
public:
    explicit DisplayModesModule(const DisplayRef& display);
    void update() override;
    std::string_view typeName() const override { return "DisplayModesModule"; }
};

}  // namespace displays

#pragma once

#include "core/DisplayModule.h"

namespace displays {

// The HDR-mode model of one display; it has no state of its own.
// Owned by its display's module map; main actor only.
class HDRModeModule : public DisplayModule {
public:
    explicit HDRModeModule(const DisplayRef& display);

    std::string_view typeName() const override { return "HDRModeModule"; }
};

}  // namespace displays

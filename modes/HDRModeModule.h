#pragma once

#include "core/DisplayModule.h"

namespace displays {

// Whether a display with high-dynamic-range modes prefers them; forwards to the display-panel
// object. Owned by its display's module map; main actor only.
class HDRModeModule : public DisplayModule {
public:
    explicit HDRModeModule(const DisplayRef& display);
    std::string_view typeName() const override { return "HDRModeModule"; }

    bool preferHDRModes() const;
    void setPreferHDRModes(bool prefer);
};

}  // namespace displays

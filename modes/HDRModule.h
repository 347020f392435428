#pragma once

#include "core/DisplayModule.h"

namespace displays {

// The extended-dynamic-range switch of the window server (one state for the whole system),
// reached through a display so that its brightness survives the switch. The display model
// never asks for it. Owned by its display's module map; main actor only.
class HDRModule : public DisplayModule {
public:
    explicit HDRModule(const DisplayRef& display);
    std::string_view typeName() const override { return "HDRModule"; }

    bool hdrEnabled() const;
    // Switches even when the state is already v.
    void setHDREnabled(bool enabled);
};

}  // namespace displays

#pragma once

#include "core/DisplayModule.h"

namespace displays {

// The tablet-display options model of one display (stand-in until the roles subsystem
// lands: it keeps no options). Owned by its display's module map; main actor only.
class TandelModule : public DisplayModule {
public:
    explicit TandelModule(const DisplayRef& display);
    void update() override;
    std::string_view typeName() const override { return "TandelModule"; }
};

}  // namespace displays

#pragma once

#include "core/DisplayModule.h"

namespace displays {

// The ambient white-point adaptation model of one display (stand-in until the brightness
// subsystem lands: adaptation is neither supported nor available, so it is never
// visible). Owned by its display's module map; main actor only.
class AmbitintModule : public DisplayModule {
public:
    explicit AmbitintModule(const DisplayRef& display);
    bool isVisible() const override;
    std::string_view typeName() const override { return "AmbitintModule"; }

private:
    bool _ambitintSupported = false;
    bool _ambitintAvailable = false;
};

}  // namespace displays

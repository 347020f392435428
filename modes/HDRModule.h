#pragma once

#include "core/DisplayModule.h"

namespace displays {

// The HDR model of one display (made only in the x86-64 build); it reads and writes the
// display's isHDREnabled.
// Owned by its display's module map; main actor only.
class HDRModule : public DisplayModule {
public:
    explicit HDRModule(const DisplayRef& display);

    std::string_view typeName() const override { return "HDRModule"; }
};

}  // namespace displays

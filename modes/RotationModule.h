#pragma once

#include "core/DisplayModule.h"

namespace displays {

// The rotation model of one display (stand-in: it offers no rotation of its own yet).
// Owned by its display's module map; main actor only.
class RotationModule : public DisplayModule {
public:
    explicit RotationModule(const DisplayRef& display);

    std::string_view typeName() const override { return "RotationModule"; }
};

}  // namespace displays

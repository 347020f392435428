#pragma once

#include "core/DisplayModule.h"

namespace displays {

// The brightness model of one display: while active it has the shared brightness manager
// follow its display's brightness properties. Owned by its display's module map; main
// actor only.
class BrightnessModule : public DisplayModule {
public:
    explicit BrightnessModule(const DisplayRef& display);
    void activate() override;
    void deactivate() override;
    std::string_view typeName() const override { return "BrightnessModule"; }
};

}  // namespace displays

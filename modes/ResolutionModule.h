#pragma once

#include "core/DisplayModule.h"

#include <memory>

namespace displays {

class DisplayModesModule;

// The resolution model of one display, with a display-mode model of its own inside
// (stand-in until the display-mode subsystem lands: it keeps no resolution state).
// Owned by its display's module map; main actor only.
class ResolutionModule : public DisplayModule {
public:
    explicit ResolutionModule(const DisplayRef& display);
    void update() override;
    std::string_view typeName() const override { return "ResolutionModule"; }

    const std::shared_ptr<DisplayModesModule>& modesModel() const { return _modesModel; }

private:
    std::shared_ptr<DisplayModesModule> _modesModel;
};

}  // namespace displays

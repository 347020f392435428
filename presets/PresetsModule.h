#pragma once

#include "core/DisplayModule.h"

namespace displays {

// The reference-preset model of one display with presets (stand-in until the preset store
// lands: it keeps no preset lists). Owned by its display's module map; main actor only.
class PresetsModule : public DisplayModule {
public:
    explicit PresetsModule(const DisplayRef& display);
    void update() override;
    std::string_view typeName() const override { return "PresetsModule"; }
};

}  // namespace displays

#pragma once

#include "core/DisplayModule.h"

namespace displays {

// The overscan model of a TV or projector: its switch forwards to the display's
// overscanEnabled. Owned by its display's module map; main actor only.
class OverscanModule : public DisplayModule {
public:
    explicit OverscanModule(const DisplayRef& display);
    std::string_view typeName() const override { return "OverscanModule"; }

    bool overscanEnabled() const;
    void setOverscanEnabled(bool enabled);
};

}  // namespace displays

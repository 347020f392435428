#pragma once

#include "core/DisplayModule.h"

#include <cstdint>

namespace displays {

// Where a tablet display shows its sidebar and its touch strip.
enum class SidebarState : std::uint8_t { off, onLeft, onRight };
enum class FendrowState : std::uint8_t { off, onTop, onBottom };

// The tablet-display options model of one display. It keeps no values: both selections are
// read from the tablet settings store at every read and written through it at every change.
// Owned by its display's module map; main actor only.
class TandelModule : public DisplayModule {
public:
    explicit TandelModule(const DisplayRef& display);
    std::string_view typeName() const override { return "TandelModule"; }

    SidebarState sidebarState() const;
    // Off hides the sidebar and keeps its edge, so that showing it again brings it back there.
    void setSidebarState(SidebarState state);
    // Off while spaces span the displays, whatever the store holds.
    FendrowState fendrowState() const;
    void setFendrowState(FendrowState state);
};

}  // namespace displays

#pragma once

#include "core/DisplayModule.h"

namespace displays {

// The role model of one display: main, extended, mirror, linked device (stand-in until the
// roles subsystem lands: it remembers how it was made and how often it refreshed).
// Owned by its display's module map; main actor only.
class DisplayModePicker : public DisplayModule {
public:
    DisplayModePicker(const DisplayRef& display, bool needsHeader, bool settingsView);
    // Recomputes the role state; writes no trace.
    void update() override;
    std::string_view typeName() const override { return "DisplayModePicker"; }

    bool needsHeader() const { return _needsHeader; }
    bool settingsView() const { return _settingsView; }
    int refreshCount() const { return _refreshCount; }

private:
    void refresh() { ++_refreshCount; }

    const bool _needsHeader;
    const bool _settingsView;
    int _refreshCount = 0;
};

}  // namespace displays

#pragma once

#include "core/DisplayModule.h"

#include "platform/Notara.h"

#include <optional>

namespace displays {

// The window server's default policy for a newly connected TV.
enum class TVPolicy { ask, mirrorDisplay, mirrorWindow, extend };

// The TV-policy model of the main display: the default policy for a newly connected TV as
// the window server reports it. Owned by its display's module map; main actor only.
class TVDisplayModesModule : public DisplayModule {
public:
    explicit TVDisplayModesModule(const DisplayRef& display);
    void update() override;
    std::string_view typeName() const override { return "TVDisplayModesModule"; }

    std::optional<TVPolicy> selectedPolicy() const { return _selectedPolicy.get(); }
    void setSelectedPolicy(std::optional<TVPolicy> policy) { _selectedPolicy.set(policy); }

    // Reads the window server's default TV policy into selectedPolicy.
    void validateDefaultTVPolicy();

private:
    notara::Observed<std::optional<TVPolicy>> _selectedPolicy{*this, "selectedPolicy"};
};

}  // namespace displays

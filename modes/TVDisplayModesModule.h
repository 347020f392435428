#pragma once

#include "core/DisplayModule.h"
#include "modes/ModeRules.h"

#include "platform/Notara.h"

#include <optional>

namespace displays {

// The TV-policy model of the display with the menu bar: the window server's default policy
// for a newly connected TV (one value for the whole system) and the user's choice of it.
// Owned by its display's module map; main actor only.
class TVDisplayModesModule : public DisplayModule {
public:
    explicit TVDisplayModesModule(const DisplayRef& display);
    void update() override;
    std::string_view typeName() const override { return "TVDisplayModesModule"; }

    // None: the window server's value is not one of the four policies.
    std::optional<TVPolicy> selectedPolicy() const { return _selectedPolicy.get(); }
    void setSelectedPolicy(std::optional<TVPolicy> policy) { _selectedPolicy.set(policy); }

    // Reads the window server's default TV policy into selectedPolicy; a failed read leaves
    // the value 0, "Ask What to Show".
    void validateDefaultTVPolicy();
    // Writes a policy to the window server (also the one already selected) and stores it;
    // when the window server refuses it, its own value is read back instead.
    void change(std::optional<TVPolicy> policy);

private:
    notara::Observed<std::optional<TVPolicy>> _selectedPolicy{*this, "selectedPolicy"};
};

}  // namespace displays

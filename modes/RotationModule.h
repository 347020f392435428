#pragma once

#include "core/DisplayModule.h"
#include "modes/ModeRules.h"

#include "platform/Notara.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace displays {

// The rotation model of one display: the rotation it shows and last applied, and the
// rotations that need no confirmation. A rotation not approved before goes through the
// manager's confirm-or-revert countdown; a revert that finds the old rotation already shown
// writes it again 500 ms later. The picker shows the rotation chosen while it is on its way
// and the rotation the display has once it is there: one the display does not take up is
// given up after a while, with what waited for its confirmation. Owned by its display's module map; main actor only.
class RotationModule : public DisplayModule {
public:
    explicit RotationModule(const DisplayRef& display);
    // Shows the rotation the display has, unless one just applied is still on its way.
    void update() override;
    std::string_view typeName() const override { return "RotationModule"; }

    // Degrees: 0, 90, 180 or 270. A write applies the rotation to the display.
    std::int32_t currentRotation() const { return _currentRotation.get(); }
    void setCurrentRotation(std::int32_t rotation);
    const std::vector<std::int32_t>& approvedRotations() const { return _approvedRotations.get(); }

private:
    void restore(const DisplayRef& display, std::int32_t old);
    void followDisplay();
    // A choice that needs no confirmation supersedes the rotation that waited for it: that
    // change is given up with its approvals; other settings keep theirs. Answers whether
    // there was one.
    bool supersedePendingRotation(const DisplayRef& display);
    // The display did not take `rotation` up in time: what waited for its confirmation is
    // given up with its approvals.
    void giveUpRotationNotTakenUp(std::int32_t rotation);
    void takeBackUnconfirmedApprovals();
    // approvedRotations without those still waiting for confirmation.
    std::vector<std::int32_t> confirmedRotations() const;

    notara::Observed<std::vector<std::int32_t>> _approvedRotations{*this, "approvedRotations", {0}};
    notara::Observed<std::int32_t> _currentRotation{*this, "currentRotation", 0};
    // Rotations applied that the display has not shown yet; given up after kSettingTakeUpTime.
    SwitchesUnderWay _rotationsUnderWay;
    std::uint64_t _rotationGeneration = 0;
    // The approvals added since the display last had no rotation waiting for confirmation.
    std::size_t _unconfirmedApprovals = 0;
    // True while a revert writes the old rotation back: that is no new choice.
    bool _restoring = false;
};

}  // namespace displays

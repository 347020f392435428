#pragma once

#include "core/DisplayModule.h"

#include "platform/Notara.h"

#include <cstdint>
#include <vector>

namespace displays {

// The rotation model of one display: the rotation it shows and last applied, and the
// rotations that need no confirmation. A rotation not approved before goes through the
// manager's confirm-or-revert countdown; a revert that finds the old rotation already shown
// writes it again 500 ms later. Owned by its display's module map; main actor only.
class RotationModule : public DisplayModule {
public:
    explicit RotationModule(const DisplayRef& display);
    std::string_view typeName() const override { return "RotationModule"; }

    // Degrees: 0, 90, 180 or 270. A write applies the rotation to the display.
    std::int32_t currentRotation() const { return _currentRotation.get(); }
    void setCurrentRotation(std::int32_t rotation);
    const std::vector<std::int32_t>& approvedRotations() const { return _approvedRotations.get(); }

private:
    void restore(const DisplayRef& display, std::int32_t old);

    notara::Observed<std::vector<std::int32_t>> _approvedRotations{*this, "approvedRotations", {0}};
    notara::Observed<std::int32_t> _currentRotation{*this, "currentRotation", 0};
};

}  // namespace displays

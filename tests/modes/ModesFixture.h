#pragma once

#include "tests/support/ManagerTest.h"
#include "tests/support/PrivatePreferences.h"

#include "core/Display.h"
#include "core/ModuleType.h"

#include "platform/Morvane.h"
#include "platform/sim/Scenario.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace displays {

// The manager started on a scenario, with the setting modules of its displays at hand.
class ModesTest : public ManagerTest {
protected:
    // Preferences live in a folder of the test's own, so the grid-or-list choice a test
    // makes reaches no other test and no user.
    void SetUp() override;
    void TearDown() override;

    std::int32_t shownMode(DisplayID displayID) {
        return display(displayID)->representedDisplay()->currentMode()->modeNumber();
    }

    // The confirmation dialog's buttons: each closes the dialog as well.
    void confirm() {
        manager().completeOperation();
        manager().setShowConfirmationAlert(false);
    }
    void revert() {
        manager().revertOperation();
        manager().setShowConfirmationAlert(false);
    }

    // One 1920 x 1080 display with the menu bar whose modes 1 (60 Hz, the default), 2
    // (120 Hz) and 3 (144 Hz) share one resolution; 2 and 3 are not safe.
    static sim::Scenario unsafeRatesScenario();

private:
    std::optional<PrivatePreferences> _preferences;
};

}  // namespace displays

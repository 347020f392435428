#pragma once

#include "tests/support/ManagerTest.h"
#include "tests/support/PrivatePreferences.h"

#include "core/Display.h"
#include "core/ModuleType.h"
#include "roles/DisplayModePicker.h"

#include "platform/sim/Scenario.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace displays {

// The manager on the simulated machine with the pane's makers, preferences in a folder of
// the test's own, and the role pickers and tablet modules of its displays at hand.
class RolesTest : public ManagerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A scenario file of the project's scenarios/ folder; a failure when it does not load.
    static sim::Scenario scenarioFile(const std::string& name);
    // linkable-tablet.json with the linked tablet connected and a receiver of its name.
    static sim::Scenario linkedTabletScenario();

    std::shared_ptr<DisplayModePicker> picker(DisplayID displayID) {
        return module<DisplayModePicker>(displayID, ModuleType::modePicker);
    }
    // The journal's calls of the role-changing frameworks, in order: "Crossdeck.connect",
    // "Sonvira.setOutputDevice device=…", "Morvane.createMirrorSet …", ...
    static std::vector<std::string> roleCalls();

private:
    std::optional<PrivatePreferences> _preferences;
};

}  // namespace displays

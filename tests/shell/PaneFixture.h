#pragma once

#include "core/DisplaysManager.h"
#include "roles/AddDisplayMenuViewModel.h"
#include "shell/PanorelExtension.h"
#include "tests/support/ChangeCounter.h"
#include "tests/support/ManagerTest.h"

#include <string>
#include <vector>

namespace displays {

// The manager fixture as the pane object finds the machine: the application inactive at start
// (so the first activation notification is a change), and the add-display model and the
// displays manager made and settled before the test; the journal and the log are then empty.
class PaneTest : public ManagerTest {
protected:
    using Line = LogLine;

    void SetUp() override {
        ManagerTest::SetUp();
        startWith(sim::defaultScenario());
    }
    // Starts over on `scenario`: new runtime, machine, log and shared models.
    void startWith(sim::Scenario scenario) {
        scenario.input.applicationActive = false;
        _manager.reset();
        restart(scenario);
        AddDisplayMenuViewModel::shared();
        startManager();
        clearJournal();
        clearLog();
    }

    // The modes sent to the add-display model's discovery session, oldest first ("1", "2").
    static std::vector<std::string> modesSent() { return journalArguments("setDiscoveryMode"); }
};

}  // namespace displays

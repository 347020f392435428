/*
 * Supplies the roles fixture. SetUp opens preferences private to the test before the base manager
 * setup, and TearDown drops them after the base teardown. scenarioFile loads named scenarios,
 * linkedTabletScenario adjusts one of them, and roleCalls filters the machine's journal down to
 * role-changing calls.
 */
#include "tests/roles/RolesFixture.h"

#include "platform/sim/ScenarioLoader.h"

#include <gtest/gtest.h>

#include <set>

namespace displays {

void RolesTest::SetUp() {
    // Preferences are opened before ManagerTest::SetUp and reset only after ManagerTest::TearDown,
    // so they outlive the manager's setup and teardown.
    _preferences.emplace("roles-test");
    ManagerTest::SetUp();
}

void RolesTest::TearDown() {
    ManagerTest::TearDown();
    _preferences.reset();
}

sim::Scenario RolesTest::scenarioFile(const std::string& name) {
    auto loaded = sim::loadScenarioFile(std::filesystem::path(ROLES_SCENARIOS_DIR) / name);
    // A file that fails to load records a test failure and falls back to the default scenario, so
    // the test keeps running.
    if (!loaded.hasValue()) {
        ADD_FAILURE() << loaded.error().text();
        return sim::defaultScenario();
    }
    return loaded.value();
}

sim::Scenario RolesTest::linkedTabletScenario() {
    auto scenario = scenarioFile("linkable-tablet.json");
    // Connects the first crossdeck device and adds a receiver with the ID "sketch"; tests that
    // point the sonvira output at "sketch" depend on it.
    scenario.sections["crossdeck"]["devices"][0]["connected"] = true;
    scenario.sections["sonvira"]["receivers"].push_back({{"id", "sketch"}, {"name", "Sketch Pellin"}});
    return scenario;
}

std::vector<std::string> RolesTest::roleCalls() {
    static const std::set<std::string> calls{"connect",
                                             "disconnect",
                                             "setOutputDevice",
                                             "connectToDevice",
                                             "disconnectFromDevice",
                                             "createMirrorSet",
                                             "stopMirroringForDisplay",
                                             "setMirrorMaster",
                                             "JvsConfigureDisplayOrigin"};
    std::vector<std::string> seen;
    for (const auto& entry : machine()->journal().entries()) {
        // Kept in journal order, each entry reads framework.call plus a space and its arguments
        // when it has any, e.g. "Sonvira.setOutputDevice device=local".
        if (!calls.contains(entry.call)) continue;
        seen.push_back(entry.framework + "." + entry.call + (entry.arguments.empty() ? "" : " " + entry.arguments));
    }
    return seen;
}

}  // namespace displays

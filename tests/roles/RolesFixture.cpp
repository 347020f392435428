#include "tests/roles/RolesFixture.h"

#include "platform/preferences/PreferencesControl.h"
#include "platform/sim/ScenarioLoader.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <set>
#include <system_error>

namespace displays {

void RolesTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "roles-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    _preferences = pattern;
    kernova::setPreferencesRoot(_preferences);
    ManagerTest::SetUp();
}

void RolesTest::TearDown() {
    ManagerTest::TearDown();
    kernova::resetPreferences();
    std::error_code ignored;
    std::filesystem::remove_all(_preferences, ignored);
}

sim::Scenario RolesTest::scenarioFile(const std::string& name) {
    auto loaded = sim::loadScenarioFile(std::filesystem::path(ROLES_SCENARIOS_DIR) / name);
    if (!loaded.hasValue()) {
        ADD_FAILURE() << loaded.error().text();
        return sim::defaultScenario();
    }
    return loaded.value();
}

sim::Scenario RolesTest::linkedTabletScenario() {
    auto scenario = scenarioFile("linkable-tablet.json");
    scenario.sections["crossdeck"]["devices"][0]["connected"] = true;
    scenario.sections["sonvira"]["receivers"].push_back({{"id", "sketch"}, {"name", "Sketch Pellin"}});
    return scenario;
}

void RolesTest::settle() {
    for (int i = 0; i < 4; ++i) {
        runUntilIdle();
        advance(std::chrono::milliseconds(500));
    }
    runUntilIdle();
}

std::vector<std::string> RolesTest::roleCalls() {
    static const std::set<std::string> calls{"connect",          "disconnect",         "setOutputDevice",
                                             "connectToDevice",  "disconnectFromDevice", "createMirrorSet",
                                             "stopMirroringForDisplay", "setMirrorMaster", "JvsConfigureDisplayOrigin"};
    std::vector<std::string> seen;
    for (const auto& entry : machine()->journal().entries()) {
        if (!calls.contains(entry.call)) continue;
        seen.push_back(entry.framework + "." + entry.call + (entry.arguments.empty() ? "" : " " + entry.arguments));
    }
    return seen;
}

}  // namespace displays

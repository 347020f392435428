#include "tests/modes/ModesFixture.h"

#include "platform/preferences/PreferencesControl.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <system_error>

namespace displays {

void ModesTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "modes-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    _preferences = pattern;
    kernova::setPreferencesRoot(_preferences);
    ManagerTest::SetUp();
}

void ModesTest::TearDown() {
    ManagerTest::TearDown();
    kernova::resetPreferences();
    std::error_code ignored;
    std::filesystem::remove_all(_preferences, ignored);
}

sim::Scenario ModesTest::unsafeRatesScenario() {
    sim::Scenario scenario;
    scenario.name = "unsafe-rates";
    sim::DisplaySpec monitor;
    monitor.id = 1;
    monitor.name = "Velox 24";
    sim::PanelSpec panel;
    panel.refreshRates = {60.0, 120.0, 144.0};
    panel.unsafeRates = {120.0, 144.0};
    monitor.panel = panel;
    scenario.displays.push_back(monitor);
    return scenario;
}

}  // namespace displays

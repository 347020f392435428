/*
 * Creates a fresh private preferences store before the manager starts and removes it only after
 * the manager stops, so the manager never runs without it. Also builds the unsafe-rates scenario.
 */
#include "tests/modes/ModesFixture.h"

#include <gtest/gtest.h>

namespace displays {

void ModesTest::SetUp() {
    _preferences.emplace("modes-test");
    ManagerTest::SetUp();
}

void ModesTest::TearDown() {
    ManagerTest::TearDown();
    _preferences.reset();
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

#include "tests/modes/ModesFixture.h"

namespace displays {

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

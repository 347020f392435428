/*
 * Builds simulated scenarios for tests: plainDisplay fills a DisplaySpec field by field,
 * scenarioOf wraps displays in a scenario named "shell", and tabletScenario extends the default
 * scenario with one connected device in its "tandel" section.
 */
#include "tests/support/Scenarios.h"

#include <nlohmann/json.hpp>

sim::DisplaySpec plainDisplay(int displayID, std::optional<std::string> name, JvRect bounds,
                              std::optional<int> mirrors) {
    sim::DisplaySpec display;
    display.id = displayID;
    display.name = std::move(name);
    display.bounds = bounds;
    display.mirrors = mirrors;
    return display;
}

sim::Scenario scenarioOf(std::vector<sim::DisplaySpec> displays) {
    sim::Scenario scenario;
    scenario.name = "shell";
    scenario.displays = std::move(displays);
    return scenario;
}

sim::Scenario tabletScenario(bool headWorn, bool spacesSpanDisplays) {
    sim::Scenario scenario = sim::defaultScenario();
    // True becomes mode 0 and false becomes mode 1.
    scenario.windowServer.spaceManagementMode = spacesSpanDisplays ? 0 : 1;
    scenario.sections["tandel"] = nlohmann::json::parse(R"({"devices": [{
        "id": "8B2F6C1D-4E3A-4B9C-A7D5-0F1E2D3C4B5A", "name": "Studio Pellin",
        "connected": true, "displayID": 20}]})");
    // Set on the parsed JSON, so one literal serves both head-worn and ordinary devices.
    scenario.sections["tandel"]["devices"][0]["headWorn"] = headWorn;
    return scenario;
}

/*
 * Loads reference-display.json from the presets scenario folder; on a load failure it records a
 * non-fatal test failure with the error text and returns an empty Scenario.
 */
#include "tests/presets/PresetScenarios.h"

#include "platform/sim/ScenarioLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

sim::Scenario referenceDisplayScenario() {
    auto scenario = sim::loadScenarioFile(std::filesystem::path(PRESETS_SCENARIOS_DIR) / "reference-display.json");
    EXPECT_TRUE(scenario.hasValue()) << (scenario.hasValue() ? "" : scenario.error().text());
    return scenario.hasValue() ? *scenario : sim::Scenario{};
}

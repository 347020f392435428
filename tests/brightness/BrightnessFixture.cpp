/*
 * Builds the brightness tests' starting machine from one JSON scenario text and lets a test merge
 * its own members into it before parsing. It also lets a test queue faults on named platform calls
 * of the simulated machine.
 */
#include "tests/brightness/BrightnessFixture.h"

#include "platform/sim/ScenarioLoader.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace displays {

namespace {

constexpr std::string_view kScenario = R"({
  "displays": [
    { "id": 1, "builtIn": true },
    { "id": 2, "name": "Studio 27", "origin": { "x": 1920, "y": 0 } },
    { "id": 3, "name": "Beamer", "projector": true, "origin": { "x": -1920, "y": 0 } }
  ],
  "menuBar": 1,
  "lumentis": {
    "commitInterval": 0.5,
    "displays": [ { "id": 2, "brightness": 0.4, "increment": 0.0625, "canChange": true,
                    "canResetAmbientLight": true } ]
  },
  "lucerny": {
    "properties": [ { "id": 1, "YkAutoBrightnessAvailable": true, "YkAutoBrightnessEnabled": true },
                    { "id": 2, "YkAutoBrightnessAvailable": true, "YkAutoBrightnessEnabled": false } ]
  }
})";

}  // namespace

void BrightnessTest::SetUp() {
    ManagerTest::SetUp();
    startWith(scenario());
}

sim::Scenario BrightnessTest::scenario(std::string_view extra) {
    auto document = nlohmann::json::parse(kScenario);
    // Wrapping `extra` in braces makes it one object. An empty `extra` gives {}, which merge_patch
    // leaves without effect, and a null member removes that key from the scenario.
    document.merge_patch(nlohmann::json::parse("{" + std::string(extra) + "}"));
    auto parsed = sim::parseScenario(document.dump(), "brightness-test.json");
    // A scenario that does not parse marks the test failed, and the test then goes on with a
    // default-built scenario.
    if (!parsed) ADD_FAILURE() << parsed.error().text();
    return parsed ? *parsed : sim::Scenario{};
}

// Packs the call name, the optional subject and the answer into one fault for the machine's fault
// list. The tests here pass a display id as the subject.
void BrightnessTest::inject(const std::string& call, std::optional<std::int64_t> subject, sim::FaultAnswer answer) {
    sim::FaultSpec fault;
    fault.call = call;
    fault.subject = subject;
    fault.answer = answer;
    machine()->faults().inject(fault);
}

}  // namespace displays

/*
 * Starts the arrangement fixture on a scenario, finds a display's tile in the model, and builds
 * scenarios with linked devices.
 */
#include "tests/arrangement/ArrangementFixture.h"

#include <nlohmann/json.hpp>

namespace displays {

using namespace std::chrono_literals;

void ArrangementTest::startArrangement(const sim::Scenario& scenario) {
    _model.reset();
    startWith(scenario);
    _model = ArrangementProxy::shared();
    advance(100ms);
    // Lets the first layout finish, then clears the log and journal so checks see only later
    // events.
    runUntilIdle();
    clearLog();
    clearJournal();
}

DisplayItemProxyRef ArrangementTest::tile(DisplayID displayID) const {
    for (const auto& proxy : _model->proxyList()) {
        if (proxy->id() == displayID) return proxy;
    }
    // No tile in the last layout has this display's ID.
    return nullptr;
}

sim::Scenario ArrangementTest::withLinkedDevices(std::string_view crossdeckJSON) {
    sim::Scenario scenario = sim::defaultScenario();
    scenario.sections["crossdeck"] = nlohmann::json::parse(crossdeckJSON);
    return scenario;
}

}  // namespace displays

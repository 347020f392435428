#pragma once

#include "tests/support/ManagerTest.h"

#include "arrangement/ArrangementProxy.h"

#include "platform/sim/Scenario.h"

#include <chrono>
#include <memory>
#include <string_view>

namespace displays {

// The manager and the arrangement model started on a scenario, with the first layout done.
class ArrangementTest : public ManagerTest {
protected:
    void TearDown() override {
        _model.reset();
        ManagerTest::TearDown();
    }
    void startArrangement(const sim::Scenario& scenario);
    ArrangementProxy& model() { return *_model; }
    // The tile of a display in the last layout, or null.
    DisplayItemProxyRef tile(DisplayID displayID) const;
    // Scenario with the default displays and a crossdeck section given as JSON text.
    static sim::Scenario withLinkedDevices(std::string_view crossdeckJSON);

    std::shared_ptr<ArrangementProxy> _model;
};

}  // namespace displays

#pragma once

#include "platform/runtime/NotificationCenter.h"
#include "platform/sim/Machine.h"
#include "tests/support/RuntimeTest.h"

#include <memory>
#include <string>
#include <vector>

// Records, in order, the notifications of the given names that reach the default centre.
class NotificationRecorder {
public:
    void observe(const std::vector<ZqNotificationName>& names);
    const std::vector<ZqNotificationName>& names() const { return *_names; }
    void clear() { _names->clear(); }

private:
    std::shared_ptr<std::vector<ZqNotificationName>> _names = std::make_shared<std::vector<ZqNotificationName>>();
    std::shared_ptr<int> _token = std::make_shared<int>(0);
};

// A fresh deterministic runtime and a fresh machine from the default scenario for every
// test, with a recorder of the display-panel model's and the toolkit's notifications.
class SimTest : public RuntimeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs a machine for `scenario`; the test fails if the machine refuses it.
    void useScenario(const sim::Scenario& scenario);
    static std::shared_ptr<sim::Machine> machine() { return sim::Machine::shared(); }

    NotificationRecorder notifications;
};

using sim::rowOfDisplays;
// The bounds the window server reports, or the zero rect when the call fails.
JvRect boundsOf(std::int32_t displayID);


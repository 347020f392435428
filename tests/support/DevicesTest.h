#pragma once

#include "platform/runtime/NotificationCenter.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScenarioLoader.h"
#include "tests/support/RuntimeTest.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The device frameworks' tests start from a scenario of their own: a fresh deterministic
// runtime and a fresh shared machine per test. `events` collects, in order, the
// notifications the test listens to and whatever the test adds (completions), each with
// the executor it arrived on: "DqOutputContextOutputDeviceDidChangeNotification@main".
class DevicesTest : public RuntimeTest {
protected:
    // Installs a machine made from scenario text; fails the test when it is refused.
    std::shared_ptr<sim::Machine> load(std::string_view json);
    // The refusal of a scenario, as text; empty when it loads.
    static std::string refusal(std::string_view json);

    void listen(const std::vector<std::string>& names);
    void note(const std::string& event);
    std::vector<std::string> events();
    static std::string here();

private:
    std::mutex _mutex;
    std::vector<std::string> _events;
    std::shared_ptr<int> _observer = std::make_shared<int>(0);
};

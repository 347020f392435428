/*
 * Implements the device-test fixture. load and refusal both register the framework sections and
 * then parse the scenario text. load installs the scenario as the shared machine, while refusal
 * only tries to load it and reports the error text. listen, note and events record notification
 * names tagged with the current executor, and a mutex guards the list.
 */
#include "tests/support/DevicesTest.h"

#include "platform/simsections/FrameworkSections.h"

// When parsing or installing fails, the test is marked failed but keeps running on the current
// shared machine.
std::shared_ptr<sim::Machine> DevicesTest::load(std::string_view json) {
    sim::registerFrameworkSections();
    auto scenario = sim::parseScenario(json, "test.json");
    if (!scenario) {
        ADD_FAILURE() << scenario.error();
        return sim::Machine::shared();
    }
    auto machine = sim::Machine::reset(*scenario);
    if (!machine) {
        ADD_FAILURE() << machine.error();
        return sim::Machine::shared();
    }
    return *machine;
}

std::string DevicesTest::refusal(std::string_view json) {
    sim::registerFrameworkSections();
    auto scenario = sim::parseScenario(json, "test.json");
    if (!scenario) return scenario.error().text();
    auto machine = sim::Machine::load(*scenario);
    return machine ? std::string() : machine.error().text();
}

void DevicesTest::listen(const std::vector<std::string>& names) {
    for (const auto& name : names)
        ZqNotificationCenter::defaultCenter().addObserver(
            _observer, [this](const ZqNotification& notification) { note(notification.name()); }, name);
}

// The mutex makes note and events safe to call from any executor. A note made off any executor
// ends in "@", because here() then returns an empty name.
void DevicesTest::note(const std::string& event) {
    std::lock_guard lock(_mutex);
    _events.push_back(event + "@" + here());
}

std::vector<std::string> DevicesTest::events() {
    std::lock_guard lock(_mutex);
    return _events;
}

std::string DevicesTest::here() {
    auto* executor = runtime::currentExecutor();
    return executor ? executor->name() : "";
}

/*
 * Base fixture for shell page tests, running on a simulated machine. SetUp registers the pane
 * makers and starts capturing log lines. startWith rebuilds the whole world for one scenario: it
 * resets the runtime to deterministic mode, replaces the log capture, resets the simulated
 * machine, takes the shared DisplaysManager and runs until idle. The lookups read that manager's
 * display map, so they need startWith to have succeeded first. plainDisplay and scenarioOf build
 * the scenarios that startWith takes.
 */
#include "tests/shell/PageFixture.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "shell/PaneMakers.h"

#include "platform/runtime/Executor.h"
#include "platform/sim/Machine.h"

#include <gtest/gtest.h>

void PageTest::SetUp() {
    RuntimeTest::SetUp();
    displays::registerPaneMakers();
    _capture = std::make_unique<ulog::ScopedCapture>();
}

void PageTest::startWith(const sim::Scenario& scenario) {
    // Each start is a fresh runtime, so the shared models are made anew for this machine.
    _manager.reset();
    runtime::reset(runtime::Mode::deterministic);
    _capture.reset();
    _capture = std::make_unique<ulog::ScopedCapture>();
    auto installed = sim::Machine::reset(scenario);
    // When the machine fails to install, the assert returns from startWith with no manager taken
    // and the test marked failed.
    ASSERT_TRUE(installed.hasValue()) << installed.error().text();
    _manager = displays::DisplaysManager::shared();
    runUntilIdle();
}

displays::DisplayRef PageTest::display(displays::DisplayID displayID) const {
    const auto& map = _manager->allDisplaysMap();
    const auto found = map.find(displayID);
    return found == map.end() ? nullptr : found->second;
}

// Returns the first display with a negative ID, in the map's iteration order, or null when there
// is none.
displays::DisplayRef PageTest::firstLinkedDisplay() const {
    for (const auto& [displayID, display] : _manager->allDisplaysMap()) {
        if (displayID < 0) return display;
    }
    return nullptr;
}

std::vector<std::string> PageTest::messages() const {
    std::vector<std::string> result;
    for (const auto& line : _capture->lines()) {
        // Only captured lines that carry a sourceLine contribute a message.
        if (line.sourceLine) result.push_back(line.sourceLine->message);
    }
    return result;
}

sim::DisplaySpec plainDisplay(int displayID, std::optional<std::string> name, JvRect bounds, std::optional<int> mirrors) {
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

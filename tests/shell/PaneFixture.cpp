/*
 * Gives each pane test a clean start: a deterministic runtime, a fresh log capture, and a
 * simulated machine reset to the scenario with the application marked inactive. The shared
 * add-display model and displays manager are then created and left to settle on main. The machine
 * journal and the captured log are cleared last, so a test sees only what it causes itself.
 * Helpers read the modes sent to `setDiscoveryMode`, per-call journal counts and the captured
 * "prefpane" lines. `ChangeWatch` counts each change to whatever its read closure observes.
 */
#include "tests/shell/PaneFixture.h"

#include "core/DisplaysManager.h"
#include "roles/AddDisplayMenuViewModel.h"
#include "shell/PaneMakers.h"

#include "platform/Notara.h"
#include "platform/sim/Machine.h"

#include <gtest/gtest.h>

namespace displays {

void PaneTest::SetUp() {
    RuntimeTest::SetUp();
    registerPaneMakers();
    startWith(sim::defaultScenario());
}

void PaneTest::startWith(sim::Scenario scenario) {
    runtime::reset(runtime::Mode::deterministic);
    // The old capture is released before the new one is made, so the two never exist at the same
    // time.
    _capture.reset();
    _capture = std::make_unique<ulog::ScopedCapture>();
    // Set on this copy before the machine is reset, so the simulated input starts with the
    // application inactive.
    scenario.input.applicationActive = false;
    auto installed = sim::Machine::reset(scenario);
    // On failure the assertion returns from this void function at once, and no shared models are
    // created.
    ASSERT_TRUE(installed.hasValue()) << installed.error().text();
    // Both shared instances are created before `runUntilIdle`, so their start-up work finishes
    // during setup and is cleared from the journal below.
    AddDisplayMenuViewModel::shared();
    DisplaysManager::shared();
    runUntilIdle();
    // Cleared only after the machine has settled, so setup's calls and log lines never count
    // towards a test's expectations.
    sim::Machine::shared()->journal().clear();
    _capture->sink().clear();
}

std::vector<std::string> PaneTest::modesSent() const {
    std::vector<std::string> modes;
    for (const auto& entry : sim::Machine::shared()->journal().entriesFor("setDiscoveryMode"))
        modes.push_back(entry.arguments);
    return modes;
}

std::size_t PaneTest::journalCount(std::string_view call) const { return sim::Machine::shared()->journal().count(call); }

std::vector<PaneTest::Line> PaneTest::lines() const {
    std::vector<Line> result;
    for (const auto& line : _capture->lines()) {
        // Keeps only lines that carry a source line and belong to the "prefpane" category, as
        // (level, message) pairs.
        if (line.sourceLine && line.category == "prefpane") result.push_back({line.level, line.sourceLine->message});
    }
    return result;
}

std::vector<std::string> PaneTest::messages() const {
    std::vector<std::string> result;
    for (const auto& line : lines()) result.push_back(line.message);
    return result;
}

ChangeWatch::ChangeWatch(std::function<void()> read)
    : _read(std::make_shared<std::function<void()>>(std::move(read))), _changes(std::make_shared<int>(0)) {
    arm(_read, _changes);
}

// The read closure runs under tracking to register what it touches. The change handler holds both
// shared pointers by value, so the counter and the closure outlive this call. Each change
// increments the count and enqueues a fresh `arm` on the main executor, so later changes are
// counted too.
void ChangeWatch::arm(const std::shared_ptr<std::function<void()>>& read, const std::shared_ptr<int>& changes) {
    notara::withObservationTracking([&] { (*read)(); },
                                    [read, changes] {
                                        ++*changes;
                                        runtime::mainExecutor().enqueue([read, changes] { arm(read, changes); });
                                    });
}

}  // namespace displays

#pragma once

#include "core/Forward.h"

#include "platform/UnifiedLog.h"
#include "platform/sim/Scenario.h"
#include "tests/support/RuntimeTest.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A fresh runtime, machine and display manager per test, with the pane's log captured.
class PageTest : public RuntimeTest {
protected:
    void SetUp() override;
    // Starts over on `scenario`: new runtime, machine, capture and manager; its first rebuild
    // has run.
    void startWith(const sim::Scenario& scenario);

    displays::DisplaysManager& manager() { return *_manager; }
    displays::DisplayRef display(displays::DisplayID displayID) const;
    // The first display of a linked device in the map (negative IDs), or null.
    displays::DisplayRef firstLinkedDisplay() const;
    std::vector<std::string> messages() const;

    std::unique_ptr<ulog::ScopedCapture> _capture;
    std::shared_ptr<displays::DisplaysManager> _manager;
};

// A display of `name` at `bounds`; `mirrors` names the source it shows.
sim::DisplaySpec plainDisplay(int displayID, std::optional<std::string> name, JvRect bounds,
                              std::optional<int> mirrors = std::nullopt);
// A scenario with `displays` and no linked devices.
sim::Scenario scenarioOf(std::vector<sim::DisplaySpec> displays);

#pragma once

#include "core/DisplaysManager.h"

#include "platform/UnifiedLog.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Scenario.h"
#include "tests/support/RuntimeTest.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A fresh runtime, a fresh simulated machine and a fresh manager per test, with every pane
// log line captured. The default scenario: built-in display 1 with the menu bar, a 4K
// monitor 2 on its right, a TV 3 on its left, and a connected tablet with one linked display.
class ManagerTest : public RuntimeTest {
protected:
    void SetUp() override;
    // Installs `scenario` and starts the manager; the first rebuild (both phases) has run.
    void startWith(const sim::Scenario& scenario);
    void start() { startWith(sim::defaultScenario()); }

    sim::Machine& machine() { return *sim::Machine::shared(); }
    displays::DisplaysManager& manager() { return *_manager; }

    // Pane log lines by message.
    std::size_t countMessages(std::string_view message) const;
    std::size_t countMessagesStartingWith(std::string_view prefix) const;
    // Trace and log lines by function field.
    std::size_t countFunction(std::string_view function) const;
    std::vector<std::string> messages() const;
    std::vector<displays::DisplayID> mapKeys() const;
    std::size_t journalCount(std::string_view call) const;
    std::vector<std::string> journalArguments(std::string_view call) const;

    // A display rect moved to `origin` and recorded as the one to apply.
    void moveDisplay(displays::DisplayID displayID, JvPoint origin);
    // Saves every display's current rect, as the arrangement does before it writes new ones.
    void saveAllRects();

    std::unique_ptr<ulog::ScopedCapture> _capture;
    std::shared_ptr<displays::DisplaysManager> _manager;
};

using sim::rowOfDisplays;

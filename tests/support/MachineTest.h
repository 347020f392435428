#pragma once

#include "platform/UnifiedLog.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Scenario.h"
#include "tests/support/RuntimeTest.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class XwDisplay;

// Hands core the makers of the setting modules and the desktop snapshot provider; the machine
// fixture calls it before each test. A test executable that builds displays defines it once:
// core's tests with stand-ins (tests/core/StandInMakers.cpp), the others with the pane's own
// (PaneMakers.cpp here). Executables that build no display keep the default, which does nothing.
void registerTestMakers();

// One line of the pane's log: its level and message.
struct LogLine {
    ulog::Level level;
    std::string message;
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

// A fresh runtime on the virtual clock and a fresh simulated machine per test, made from the
// default scenario (built-in panel 1 with presets and the menu bar, 4K monitor 2 on its right,
// TV 3 on its left, a connected tablet with one linked display), with every log line
// captured. The machine is back on the default scenario after the test.
class MachineTest : public RuntimeTest {
public:
    // The machine the platform calls reach.
    static std::shared_ptr<sim::Machine> machine() { return sim::Machine::shared(); }
    // The display-panel object of a display the machine lists; a failure when it lists none.
    static std::shared_ptr<const XwDisplay> panel(std::int32_t displayID);

    // The machine's call journal: calls by name, their arguments in order, and a fresh start.
    static std::size_t journalCount(std::string_view call);
    static std::vector<std::string> journalArguments(std::string_view call);
    static void clearJournal();

protected:
    void SetUp() override;
    void TearDown() override;

    // Installs a machine for `scenario` on the same runtime; the test fails if it is refused.
    void useScenario(const sim::Scenario& scenario);
    // The same for the default scenario after `edit`.
    void useScenario(const std::function<void(sim::Scenario&)>& edit);
    // Starts over on `scenario`: the work left is dropped, the runtime is a fresh one (so the
    // shared models are made anew), the log is empty, and the machine is one for `scenario`.
    void restart(const sim::Scenario& scenario);

    // The pane's log (subsystem "com.tavrel.displays", category "prefpane"): its lines, their
    // messages, those of one level, and counts by message, message prefix and function field.
    std::vector<LogLine> lines() const;
    std::vector<std::string> messages() const;
    std::vector<std::string> messages(ulog::Level level) const;
    std::size_t countMessages(std::string_view message) const;
    std::size_t countMessagesStartingWith(std::string_view prefix) const;
    std::size_t countFunction(std::string_view function) const;
    // Every captured line of every channel, in order.
    std::vector<ulog::CapturedLine> capturedLines() const;
    void clearLog();

private:
    std::vector<ulog::CapturedLine> paneLines() const;

    std::unique_ptr<ulog::ScopedCapture> _capture;
};

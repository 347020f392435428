/*
 * Implements the machine fixture. SetUp builds the runtime, registers the simulated framework
 * sections and the test makers, starts log capture, and installs the default scenario, in that
 * order. TearDown undoes the runtime, then the machine, then the capture. The journal helpers read
 * the shared machine's call journal. The log helpers filter captured lines to the pane's subsystem
 * and category, and keep only lines that have a source record.
 */
#include "tests/support/MachineTest.h"

#include "platform/Morvane.h"
#include "platform/simsections/FrameworkSections.h"

#include <gtest/gtest.h>

// On a miss, this records a failure and returns a fresh panel made from the ID, so the test can go
// on.
std::shared_ptr<const XwDisplay> MachineTest::panel(std::int32_t displayID) {
    for (auto& display : XwDisplayMgr::sharedMgr()->displays()) {
        if (display->displayID() == displayID) return display;
    }
    ADD_FAILURE() << "the machine lists no display " << displayID;
    return XwDisplay::initWithJvsDisplayID(displayID);
}

std::size_t MachineTest::journalCount(std::string_view call) { return machine()->journal().count(call); }

std::vector<std::string> MachineTest::journalArguments(std::string_view call) {
    std::vector<std::string> arguments;
    for (const auto& entry : machine()->journal().entriesFor(call)) arguments.push_back(entry.arguments);
    return arguments;
}

void MachineTest::clearJournal() { machine()->journal().clear(); }

// This weak empty definition is replaced by any strong definition linked into the test executable.
__attribute__((weak)) void registerTestMakers() {}

void MachineTest::SetUp() {
    RuntimeTest::SetUp();
    sim::registerFrameworkSections();
    registerTestMakers();
    // Capture starts before the scenario is installed, so log lines written during installation
    // are kept.
    _capture = std::make_unique<ulog::ScopedCapture>();
    useScenario(sim::defaultScenario());
}

// The capture is released last, so lines logged while the machine is reset are still captured.
void MachineTest::TearDown() {
    RuntimeTest::TearDown();
    sim::Machine::reset();
    _capture.reset();
}

void MachineTest::useScenario(const sim::Scenario& scenario) {
    auto installed = sim::Machine::reset(scenario);
    // An ASSERT failure returns only from this helper; the caller keeps running.
    ASSERT_TRUE(installed.hasValue()) << installed.error().text();
}

void MachineTest::useScenario(const std::function<void(sim::Scenario&)>& edit) {
    sim::Scenario scenario = sim::defaultScenario();
    edit(scenario);
    useScenario(scenario);
}

void MachineTest::restart(const sim::Scenario& scenario) {
    // Queued work runs on the old runtime first, before reset discards it. The log is then cleared
    // so lines from that work do not remain.
    runUntilIdle();
    runtime::reset(runtime::Mode::deterministic);
    clearLog();
    useScenario(scenario);
}

std::vector<ulog::CapturedLine> MachineTest::paneLines() const {
    return _capture->sink().lines("com.tavrel.displays", "prefpane");
}

std::vector<LogLine> MachineTest::lines() const {
    std::vector<LogLine> result;
    for (const auto& line : paneLines()) {
        // Captured lines without a source record are skipped.
        if (line.sourceLine) result.push_back({line.level, line.sourceLine->message});
    }
    return result;
}

std::vector<std::string> MachineTest::messages() const {
    std::vector<std::string> texts;
    for (const auto& line : lines()) texts.push_back(line.message);
    return texts;
}

std::vector<std::string> MachineTest::messages(ulog::Level level) const {
    std::vector<std::string> texts;
    for (const auto& line : lines()) {
        if (line.level == level) texts.push_back(line.message);
    }
    return texts;
}

std::size_t MachineTest::countMessages(std::string_view message) const {
    std::size_t count = 0;
    // Each comparison adds 1 when it matches and 0 otherwise. The same counting is used in the two
    // functions below.
    for (const auto& text : messages()) count += text == message;
    return count;
}

std::size_t MachineTest::countMessagesStartingWith(std::string_view prefix) const {
    std::size_t count = 0;
    for (const auto& text : messages()) count += text.starts_with(prefix);
    return count;
}

std::size_t MachineTest::countFunction(std::string_view function) const {
    std::size_t count = 0;
    for (const auto& line : paneLines()) count += line.sourceLine && line.sourceLine->function == function;
    return count;
}

std::vector<ulog::CapturedLine> MachineTest::capturedLines() const { return _capture->lines(); }

void MachineTest::clearLog() { _capture->sink().clear(); }

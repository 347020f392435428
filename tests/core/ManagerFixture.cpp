#include "tests/core/ManagerFixture.h"
#include "tests/core/StandInMakers.h"

#include "core/Display.h"

#include <gtest/gtest.h>

void ManagerTest::SetUp() {
    RuntimeTest::SetUp();
    // Done in SetUp, so the makers are registered before any startWith builds a manager.
    displays::registerStandInMakers();
    _capture = std::make_unique<ulog::ScopedCapture>();
}

void ManagerTest::startWith(const sim::Scenario& scenario) {
    auto installed = sim::Machine::reset(scenario);
    ASSERT_TRUE(installed.hasValue()) << installed.error().text();
    _manager = displays::DisplaysManager::shared();
    runUntilIdle();
    // Clearing the journal after start-up leaves only the calls the test itself causes, which is
    // what journalCount and journalArguments then see.
    machine().journal().clear();
}

std::vector<std::string> ManagerTest::messages() const {
    std::vector<std::string> result;
    for (const auto& line : _capture->lines()) {
        // Captured lines without a structured SourceLine are skipped, so only their message parts
        // are compared.
        if (line.sourceLine) result.push_back(line.sourceLine->message);
    }
    return result;
}

std::size_t ManagerTest::countMessages(std::string_view message) const {
    std::size_t count = 0;
    for (const auto& text : messages()) count += text == message;
    return count;
}

std::size_t ManagerTest::countMessagesStartingWith(std::string_view prefix) const {
    std::size_t count = 0;
    for (const auto& text : messages()) count += text.starts_with(prefix);
    return count;
}

std::size_t ManagerTest::countFunction(std::string_view function) const {
    std::size_t count = 0;
    // Compares against the short function name recorded for each line, such as
    // "confirmIfNeeded()".
    for (const auto& line : _capture->lines()) count += line.sourceLine && line.sourceLine->function == function;
    return count;
}

std::vector<displays::DisplayID> ManagerTest::mapKeys() const {
    std::vector<displays::DisplayID> keys;
    for (const auto& [displayID, display] : _manager->allDisplaysMap()) keys.push_back(displayID);
    return keys;
}

std::size_t ManagerTest::journalCount(std::string_view call) const {
    return sim::Machine::shared()->journal().count(call);
}

std::vector<std::string> ManagerTest::journalArguments(std::string_view call) const {
    std::vector<std::string> arguments;
    for (const auto& entry : sim::Machine::shared()->journal().entriesFor(call)) arguments.push_back(entry.arguments);
    return arguments;
}

void ManagerTest::moveDisplay(displays::DisplayID displayID, JvPoint origin) {
    // Only the display object's rect changes; the simulated machine is not told of the move.
    auto display = _manager->allDisplaysMap().at(displayID);
    JvRect rect = display->screenRect();
    rect.origin = origin;
    display->setScreenRect(rect);
}

void ManagerTest::saveAllRects() {
    // Copies each display's current rect into its saved rect.
    for (const auto& [displayID, display] : _manager->allDisplaysMap()) display->setSavedScreenRect(display->screenRect());
}


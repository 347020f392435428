/*
 * Implements the manager fixture's helpers. startWith drops the old manager, restarts the runtime
 * and machine, takes the new shared manager, lets it settle, and clears the journal. The lookups
 * read the manager's display map. The move and save helpers write rects through each display.
 */
#include "tests/support/ManagerTest.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"

void ManagerTest::TearDown() {
    // The manager is released before the machine fixture tears down the runtime and the machine.
    _manager.reset();
    MachineTest::TearDown();
}

void ManagerTest::startWith(const sim::Scenario& scenario) {
    _manager.reset();
    restart(scenario);
    startManager();
    // Clearing comes last, so calls made during the manager's first rebuild do not show in the
    // journal.
    clearJournal();
}

void ManagerTest::startManager() {
    _manager = displays::DisplaysManager::shared();
    runUntilIdle();
}

displays::DisplayRef ManagerTest::display(displays::DisplayID displayID) const {
    const auto& map = _manager->allDisplaysMap();
    const auto found = map.find(displayID);
    return found == map.end() ? nullptr : found->second;
}

displays::DisplayRef ManagerTest::firstLinkedDisplay() const {
    for (const auto& [displayID, display] : _manager->allDisplaysMap()) {
        // This returns the first negative key in the map's iteration order.
        if (displayID < 0) return display;
    }
    return nullptr;
}

std::vector<displays::DisplayID> ManagerTest::mapKeys() const {
    std::vector<displays::DisplayID> keys;
    for (const auto& [displayID, display] : _manager->allDisplaysMap()) keys.push_back(displayID);
    return keys;
}

void ManagerTest::moveDisplay(displays::DisplayID displayID, JvPoint origin) {
    // at() throws if the ID is missing. Only the origin changes; the size is kept.
    auto display = _manager->allDisplaysMap().at(displayID);
    JvRect rect = display->screenRect();
    rect.origin = origin;
    display->setScreenRect(rect);
}

void ManagerTest::saveAllRects() {
    for (const auto& [displayID, display] : _manager->allDisplaysMap())
        display->setSavedScreenRect(display->screenRect());
}

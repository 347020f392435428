#include "core/DeviceLookups.h"
#include "core/DisplayModule.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"
#include "core/RebuildFacts.h"
#include "core/SyntheticDisplayIDs.h"
#include "core/TessaryDeviceDisplay.h"

#include "platform/crossdeck/CrossdeckManager.h"
#include "platform/morvane/XwDisplayMgr.h"

#include <optional>
#include <set>
#include <string>
#include <utility>

namespace displays {

namespace {

constexpr const char* kRebuildFunction = "rebuildDisplaysList()";

std::string nameAndID(const Display& display) {
    return display.localizedName() + ": " + std::to_string(display.displayID());
}

}  // namespace

// What the first phase of a rebuild hands to the second: the displays it could not place
// yet and the map it began, which the second phase goes on filling.
struct DisplaysManager::RebuildPhase2 {
    std::vector<XwDisplayRef> pending;
    DisplayMap working;
    bool remote = false;
    bool mainDisplayReused = false;
};

void DisplaysManager::writeMainDisplay(const DisplayRef& candidate) { _mainDisplay.set(candidate); }

void DisplaysManager::rebuildDisplaysList() {
    log(ulog::Level::debug, "rebuildDisplaysList mainDisplay:" + nameAndID(*_mainDisplay.peek()), kRebuildFunction);
    auto phase = std::make_shared<RebuildPhase2>();
    bool foundMain = false;
    const DisplayMap known = _allDisplaysMap.peek();
    for (const auto& platformDisplay : _displayManager->displays()) {
        const DisplayID displayID = platformDisplay->displayID();
        if (const auto entry = known.find(displayID); entry != known.end() && entry->second) {
            const DisplayRef& display = entry->second;
            display->update(platformDisplay);
            phase->working[displayID] = display;
            if (display->hasMenuBar()) {
                writeMainDisplay(display);
                foundMain = true;
                phase->mainDisplayReused = true;
            }
        } else if (platformDisplay->hasMenuBar()) {
            auto display = Display::make(platformDisplay);
            writeMainDisplay(display);
            phase->working[displayID] = display;
            foundMain = true;
        } else {
            phase->pending.push_back(platformDisplay);
        }
    }
    if (!foundMain) {
        log(ulog::Level::error,
            "Display list was rebuilt before the main display was identified... dropping the notification",
            kRebuildFunction);
        return;
    }
    log(ulog::Level::debug, "New Main Display " + nameAndID(*_mainDisplay.peek()), kRebuildFunction);

    // A linked display is carried over by its device's name only while a connected device of
    // that name still lists it: a display its device dropped, or one of a disconnected device
    // that shares its name with a connected one, leaves the list.
    std::set<std::pair<std::string, CrossdeckDisplayID>> connectedDisplays;
    for (const auto& device : connectedRealDevices(*CrossdeckManager::shared())) {
        for (const auto& linked : device->displays()) connectedDisplays.emplace(device->displayName(), linked->id());
    }
    for (const auto& [displayID, display] : known) {
        const auto linked = std::dynamic_pointer_cast<TessaryDeviceDisplay>(display);
        if (linked && linked->device() && linked->display() &&
            connectedDisplays.contains({linked->device()->displayName(), linked->display()->id()})) {
            phase->working[displayID] = display;
        }
    }
    // The first phase's map is for the manager's own lookups until the second phase
    // publishes the finished list: readers hear of a rebuild once, when it is complete.
    _allDisplaysMap.storeWithoutNotifying(phase->working);

    const DisplayRef selected = _selectedDisplay.peek();
    if (!selected || !_allDisplaysMap.peek().contains(selected->displayID())) setSelectedDisplay(_mainDisplay.peek());

    // The second phase keeps the manager until it has written its map.
    auto self = shared_from_this();
    runtime::Task<>::onMain(
        [self, phase]() -> runtime::Async<void> {
            self->finishRebuild(*phase);
            co_return;
        },
        runtime::Priority::low);
}

void DisplaysManager::finishRebuild(RebuildPhase2& phase) {
    for (const auto& platformDisplay : phase.pending) {
        const DisplayID displayID = platformDisplay->displayID();
        // An overlapping rebuild's second phase may have made this display already: keep that
        // object, so that one display never has two models with their own modules.
        const DisplayMap& current = _allDisplaysMap.peek();
        const auto entry = current.find(displayID);
        if (entry != current.end() && entry->second && !entry->second->remoteDisplay()) {
            entry->second->update(platformDisplay);
            phase.working[displayID] = entry->second;
        } else {
            phase.working[displayID] = Display::make(platformDisplay);
        }
    }
    addLinkedDisplays(phase);
    {
        // The module rules that look at the other displays see the finished list, not the
        // first phase's map, which lacks the displays this phase has added.
        const ModuleRulesDisplays finished(*this, phase.working);
        const RebuildFactsScope factsForThisRebuild;
        for (const auto& [displayID, display] : phase.working) {
            display->updateModules();
            if (display->isBeamoraDisplay() || display->isTandelDisplay()) phase.remote = true;
        }
    }
    publishDisplays(phase.working);
    _hasRemoteDevices.set(phase.remote);
    if (!phase.mainDisplayReused) {
        const DisplayRef main = _mainDisplay.peek();
        main->activateModules();
    }
    _displayStateChangedByRearrangement.set(false);
    log(ulog::Level::info,
        "Found " + std::to_string(_allDisplaysMap.peek().size()) + " total display devices (" +
            std::to_string(_displayManager->displays().size()) + " from DisplayManager)",
        kRebuildFunction);
}

void DisplaysManager::publishDisplays(const DisplayMap& displays) {
    DisplayMapFacts facts = displayMapFacts(displays);
    if (facts != _publishedFacts) {
        _publishedFacts = std::move(facts);
        _allDisplaysMap.set(displays);
    } else {
        _allDisplaysMap.storeWithoutNotifying(displays);
    }
    std::vector<DisplayID> ids;
    ids.reserve(displays.size());
    for (const auto& [displayID, display] : displays) ids.push_back(displayID);
    _displayIDs.set(std::move(ids));
    // The main and the selected display are the map's objects for their IDs: a page never
    // stays bound to an object that the map no longer holds.
    if (const DisplayRef main = _mainDisplay.peek()) {
        if (const auto entry = displays.find(main->displayID()); entry != displays.end() && entry->second != main) {
            _mainDisplay.set(entry->second);
        }
    }
    if (const DisplayRef selected = _selectedDisplay.peek()) {
        const auto entry = displays.find(selected->displayID());
        if (entry == displays.end()) {
            setSelectedDisplay(_mainDisplay.peek());
        } else if (entry->second != selected) {
            setSelectedDisplay(entry->second);
        }
    }
}

void DisplaysManager::takeSyntheticID(const CrossdeckDisplayID& linked, DisplayID displayID) {
    auto table = _tessaryIDToDisplayID.peek();
    table.insert_or_assign(linked, displayID);
    _tessaryIDToDisplayID.set(std::move(table));
    _nextDisplayID.set(displayID - 1);
}

void DisplaysManager::addLinkedDisplays(RebuildPhase2& phase) {
    // The devices are asked again: what the first phase carried over stays only if it is
    // still listed now.
    std::erase_if(phase.working, [](const auto& entry) {
        return std::dynamic_pointer_cast<TessaryDeviceDisplay>(entry.second) != nullptr;
    });
    const auto crossdeck = CrossdeckManager::shared();
    log(ulog::Level::debug,
        "Found " + std::to_string(availableRealDevices(*crossdeck).size()) + " available and " +
            std::to_string(connectedRealDevices(*crossdeck).size()) + " connected XdM devices",
        kRebuildFunction);
    for (const auto& device : connectedRealDevices(*crossdeck)) {
        if (device->displays().empty()) {
            log(ulog::Level::error, "Connected device " + device->displayName() + " has no displays", kRebuildFunction);
        }
        for (const auto& linked : device->displays()) {
            const auto assignment = assignSyntheticID(_tessaryIDToDisplayID.peek(), _nextDisplayID.peek(), linked->id(),
                                                      linked->mirrorPrimary());
            for (const auto& [linkedID, displayID] : assignment.newEntries) takeSyntheticID(linkedID, displayID);

            const JvRect reported = linked->screenRect();
            const DisplayMap& current = _allDisplaysMap.peek();
            const auto entry = current.find(assignment.displayID);
            auto reused =
                entry == current.end() ? nullptr : std::dynamic_pointer_cast<TessaryDeviceDisplay>(entry->second);
            if (reused) {
                reused->setDevice(device);
                reused->setDisplay(linked);
                // A rect the device reports again is not news: the arrangement may have moved
                // the display since, and that place stands until the device reports another.
                if (reported != reused->lastXdScreenRect()) {
                    reused->setScreenRect(reported);
                    reused->setLastXdScreenRect(reported);
                }
                phase.working[assignment.displayID] = reused;
            } else {
                auto made = TessaryDeviceDisplay::make(device, linked, assignment.mirrorID, assignment.displayID);
                made->setScreenRect(reported);
                made->setLastXdScreenRect(reported);
                phase.working[assignment.displayID] = made;
                made->updateModules();
            }
            phase.remote = true;
        }
    }
}

void DisplaysManager::updateModules(ModuleType type) {
    // The displays and the module are held while the module updates: an update may rebuild
    // the list, which replaces the map.
    const DisplayMap displays = _allDisplaysMap.peek();
    for (const auto& [displayID, display] : displays) {
        const auto& modules = display->typeToModule();
        const auto entry = modules.find(type);
        if (const DisplayModuleRef module = entry == modules.end() ? nullptr : entry->second) module->update();
    }
}

const DisplayMap& DisplaysManager::displaysForModuleRules() const {
    return _moduleRulesDisplays ? *_moduleRulesDisplays : allDisplaysMap();
}

DisplaysManager::ModuleRulesDisplays::ModuleRulesDisplays(DisplaysManager& manager, const DisplayMap& displays)
    : _manager(manager), _previous(std::exchange(manager._moduleRulesDisplays, &displays)) {}

DisplaysManager::ModuleRulesDisplays::~ModuleRulesDisplays() { _manager._moduleRulesDisplays = _previous; }

}  // namespace displays

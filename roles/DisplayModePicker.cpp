#include "roles/DisplayModePicker.h"

#include "core/DeviceLookups.h"
#include "core/Display.h"
#include "core/DisplaysLogger.h"
#include "core/DisplaysManager.h"
#include "core/RebuildFacts.h"
#include "core/TessaryDeviceDisplay.h"
#include "roles/AddDisplayMenuViewModel.h"
#include "roles/ErrorText.h"

#include "platform/Crossdeck.h"
#include "platform/Morvane.h"
#include "platform/Runtime.h"
#include "platform/Tandel.h"
#include "platform/runtime/Sleep.h"

#include <chrono>
#include <exception>

namespace displays {

std::string_view description(DisplayModeType type) {
    switch (type) {
        case DisplayModeType::mainDisplay: return "mainDisplay";
        case DisplayModeType::extendDisplay: return "extendDisplay";
        case DisplayModeType::mirrorDisplay: return "mirrorDisplay";
        case DisplayModeType::tessary: return "crossdeck";
        case DisplayModeType::actionStopMirroring: return "action: Stop mirroring";
        case DisplayModeType::actionStartBeamora: return "action: Start Beamora";
    }
    return "extendDisplay";
}

DisplayRef targetDisplay(const DisplayMode& mode) {
    const auto manager = DisplaysManager::shared();
    if (mode.targetDisplayID) {
        // A choice made from a menu that showed a display which has gone since acts on no
        // other display.
        const auto& map = manager->allDisplaysMap();
        const auto found = map.find(*mode.targetDisplayID);
        return found != map.end() ? found->second : nullptr;
    }
    return manager->mainDisplay();
}

namespace {

// The displays of the map that show a mirror set's members, in the set's order, and the last
// of them that is the set's source.
struct MirrorSetMembers {
    std::vector<DisplayID> displayIDs;
    std::optional<DisplayID> master;
};

// The display of the map whose display-panel object is `source`; none for none. A display
// is filed under its display-panel object's ID, so that entry is asked first.
std::optional<DisplayID> displayIDShowing(const XwDisplayRef& source, const DisplayMap& map) {
    if (!source) return std::nullopt;
    if (const auto filed = map.find(source->displayID());
        filed != map.end() && filed->second && isEqualDisplay(filed->second->representedDisplay(), source)) {
        return filed->first;
    }
    for (const auto& [displayID, display] : map) {
        if (isEqualDisplay(display->representedDisplay(), source)) return displayID;
    }
    return std::nullopt;
}

// Whether the machine still drives the display. A menu may offer a display that was
// unplugged after it opened and before the pane heard of it: such a display takes no role,
// and no other display takes one from its last place. A linked device's display is its
// device's to list; the map follows the devices at once.
bool machineDrives(const Display& display) {
    if (display.remoteDisplay()) return true;
    const auto represented = display.representedDisplay();
    return !represented || DisplaysManager::machineHasDisplay(represented->displayID());
}

}  // namespace

DisplayModePicker::DisplayModePicker(const DisplayRef& display, bool needsHeader, bool settingsView)
    : DisplayModule(display),
      _settingsView(settingsView),
      _needsHeader(needsHeader),
      _showOptimize(!display->isTandelDisplay()),
      _optimizeForDisplay(*this, "_optimizeForDisplay", display->displayID()) {
    update();
    log(ulog::Level::info,
        "DisplayModePicker init " + display->localizedName() + " " + std::string(_displayMode.peek().description()),
        "init(_:needsHeader:settingsView:)");
}

std::shared_ptr<DisplayModePicker> DisplayModePicker::self() {
    return std::static_pointer_cast<DisplayModePicker>(shared_from_this());
}

void DisplayModePicker::update() {
    const auto display = this->display();
    _optimizeForDisplayMap.mutate([](std::vector<DisplayID>& list) { list.clear(); });
    _displayMode.set(DisplayMode{});
    if (!display) return;
    _optimizeForDisplay.set(display->displayID());
    const auto manager = DisplaysManager::shared();
    // While a rebuild brings the modules in line, the finished list: the map still holds
    // the displays of the rebuild before. Nothing below replaces the list.
    const DisplayMap& displays = manager->displaysForModuleRules();
    if (display->isMirrored()) {
        // Every member of a set lists the same members: within a rebuild the set is read once
        // for all of them, not once for each.
        const auto set = sharedMirrorSetForDisplay(*manager->displayManager(), display->representedDisplay());
        static const char kMembersTag = 0;
        const auto members = std::static_pointer_cast<const MirrorSetMembers>(
            rebuildMemo(&kMembersTag, set.get(), [&]() -> std::shared_ptr<const void> {
                auto found = std::make_shared<MirrorSetMembers>();
                for (const auto& member : *set) {
                    const auto memberID = displayIDShowing(member, displays);
                    if (!memberID) continue;
                    found->displayIDs.push_back(*memberID);
                    if (isMirrorMaster(*displays.at(*memberID))) found->master = *memberID;
                }
                return found;
            }));
        _optimizeForDisplayMap.set(members->displayIDs);
        if (members->master) _optimizeForDisplay.set(*members->master);
    }
    if (display->remoteDisplay()) {
        _displayMode.set(DisplayMode{DisplayModeType::tessary, display->displayID(), std::nullopt});
        return;
    }
    if (display->hasMenuBar()) {
        _displayMode.mutate([](DisplayMode& mode) { mode.type = DisplayModeType::mainDisplay; });
        return;
    }
    if ((display->isMirrored() || display->isForcedToMirror()) && !display->isMirrorMaster()) {
        _displayMode.mutate([](DisplayMode& mode) { mode.type = DisplayModeType::mirrorDisplay; });
        const auto source = manager->displayManager()->mirrorMasterForDisplay(display->representedDisplay());
        const auto sourceID = displayIDShowing(source, displays);
        _displayMode.mutate([&](DisplayMode& mode) { mode.targetDisplayID = sourceID; });
    }
}

DisplayID DisplayModePicker::optimizeForDisplay() const {
    access("optimizeForDisplay");
    return _optimizeForDisplay.get();
}

void DisplayModePicker::setOptimizeForDisplay(DisplayID displayID) {
    const auto display = this->display();
    log(ulog::Level::info, "optimizeForDisplay for " + (display ? display->localizedName() : std::string()),
        "optimizeForDisplay");
    withMutation("optimizeForDisplay", [&] {
        const auto manager = DisplaysManager::shared();
        const auto& map = manager->allDisplaysMap();
        const auto found = map.find(displayID);
        if (found == map.end()) {
            log(ulog::Level::error, "Could not find display in the map", "optimizeForDisplay");
            return;
        }
        manager->setMirrorSource(found->second, true);
    });
}

const DisplayMode& DisplayModePicker::displayMode() const {
    access("displayMode");
    return _displayMode.get();
}

void DisplayModePicker::setDisplayMode(const DisplayMode& mode) {
    const auto display = this->display();
    log(ulog::Level::debug,
        "Display mode did change to " + std::string(mode.description()) + " for " +
            (display ? display->localizedName() : std::string()) + " was " +
            std::string(_displayMode.peek().description()),
        "displayMode");
    withMutation("displayMode", [&] { applyDisplayMode(mode); });
}

void DisplayModePicker::saveScreenRects() {
    // A copy: the manager may replace its map while the rects are written.
    const DisplayMap displays = DisplaysManager::shared()->allDisplaysMap();
    for (const auto& [displayID, display] : displays) display->setSavedScreenRect(display->screenRect());
}

void DisplayModePicker::applyDisplayMode(const DisplayMode& mode) {
    const auto display = this->display();
    const auto manager = DisplaysManager::shared();
    if (display && !machineDrives(*display)) {
        log(ulog::Level::debug, "Display " + display->localizedName() + " has gone; its role stays", "displayMode");
        return;
    }
    _displayMode.set(mode);
    if (display) {
        switch (mode.type) {
            case DisplayModeType::mainDisplay:
                saveScreenRects();
                manager->setMainDisplay(display);
                break;
            case DisplayModeType::extendDisplay: {
                // With two displays, extending the main display hands the menu bar to the other
                // one; the display that already extends the desktop stays as it is.
                // Only this computer's displays count: a linked device's display never
                // takes the menu bar.
                DisplayMap displays = manager->allDisplaysMap();
                std::erase_if(displays, [](const auto& entry) { return entry.second->remoteDisplay() != nullptr; });
                const auto main = manager->mainDisplay();
                if (displays.size() != 2 || !main || main->displayID() != display->displayID()) break;
                for (const auto& [displayID, other] : displays) {
                    if (displayID == main->displayID()) continue;
                    saveScreenRects();
                    manager->setMainDisplay(other);
                    break;
                }
                break;
            }
            case DisplayModeType::mirrorDisplay: {
                const auto target = targetDisplay(mode);
                if (!target || !machineDrives(*target)) break;
                if (!target->remoteDisplay()) {
                    manager->mirror(display, target, true);
                } else {
                    mirrorToLinkedDevice(mode, target);
                }
                break;
            }
            case DisplayModeType::tessary: linkKeyboardAndPointer(mode); break;
            case DisplayModeType::actionStopMirroring:
                manager->displayManager()->stopMirroringForDisplay(display->representedDisplay());
                break;
            case DisplayModeType::actionStartBeamora: startBeamora(mode); break;
        }
    }
    refreshDisplayModesLater();
}

void DisplayModePicker::reportError(ZqErrorRef error) {
    auto picker = self();
    runtime::Task<>::onMain([picker, error]() -> runtime::Async<void> {
        auto shown = std::make_shared<const DisplaysLocalizedError>(error);
        // A role change can take the picker's display away (an unlinked device's page goes
        // with it), and a picker made for a tile's menu has no alert a person sees (the menu
        // closed with the choice): the add-display menu's alert then shows what went wrong.
        const auto display = picker->display();
        const DisplayMap& map = DisplaysManager::shared()->allDisplaysMap();
        const auto entry = display ? map.find(display->displayID()) : map.end();
        if (entry == map.end() || !picker->settingsView()) {
            AddDisplayMenuViewModel::shared()->setErrorInAlert(std::move(shown));
        } else {
            picker->setDisplayModeError(std::move(shown));
        }
        co_return;
    });
}

namespace {

// Connects a tablet for a role change; a failure reaches the picker's alert.
void connectTablet(const TandelDeviceRef& tablet, const std::shared_ptr<DisplayModePicker>& picker,
                   std::function<void(ZqErrorRef)> report) {
    TandelDisplayManager::sharedManager()->connectToDevice(*tablet, [tablet, picker, report](ZqErrorRef error) {
        if (!error) return;
        log(ulog::Level::error,
            "TandelDisplayManager failed to connect to " + tablet->description() + " with " + errorText(error),
            "displayMode");
        report(error);
    });
}

// Runs `work` on main: the linked-device manager's completions are main-actor code.
void onMain(std::function<void()> work) {
    if (runtime::isOnMain()) {
        work();
    } else {
        runtime::mainQueueAsync(std::move(work));
    }
}

}  // namespace

void DisplayModePicker::mirrorToLinkedDevice(const DisplayMode& mode, const DisplayRef& target) {
    const auto linked = std::dynamic_pointer_cast<TessaryDeviceDisplay>(target);
    if (!linked || !linked->device()) return;
    const auto device = linked->device();
    const ZqUUID uuid = device->id().uuid();
    // The device's name as its display shows it now: once unlinked, the display leaves the
    // map and the mode's target falls back to the main display.
    const std::string deviceName = target->deviceName();
    const std::string targetText = target->localizedName();
    auto picker = self();
    CrossdeckManager::shared()->disconnect(*device, [picker, uuid, deviceName, targetText](ZqErrorRef error) {
        onMain([picker, uuid, deviceName, targetText, error] {
            if (error) {
                log(ulog::Level::error,
                    "CrossdeckManager failed to disconnect from " + targetText + " with " + errorText(error),
                    "displayMode");
                picker->reportError(error);
            }
            if (const auto receiver = AddDisplayMenuViewModel::shared()->outputDevice(deviceName)) {
                AddDisplayMenuViewModel::shared()->connectBeamoraDevice(receiver);
            } else if (const auto tablet = tandelDevice(*TandelDisplayManager::sharedManager(), uuid)) {
                connectTablet(tablet, picker, [picker](ZqErrorRef failure) { picker->reportError(failure); });
            }
        });
    });
    (void)mode;
}

void DisplayModePicker::linkKeyboardAndPointer(const DisplayMode& mode) {
    if (!mode.targetUUID) return;
    const auto device = crossdeckDevice(*CrossdeckManager::shared(), *mode.targetUUID);
    if (!device) return;
    if (const auto tablet = tandelDevice(*TandelDisplayManager::sharedManager(), *mode.targetUUID)) {
        TandelDisplayManager::sharedManager()->disconnectFromDevice(*tablet, [tablet](ZqErrorRef error) {
            if (!error) return;
            log(ulog::Level::error,
                "TandelDisplayManager failed to disconnect from " + tablet->description() + " with " + errorText(error),
                "displayMode");
        });
    }
    const auto display = this->display();
    if (display && display->isBeamoraDisplay()) {
        const auto shown = display->representedDisplay() ? display->representedDisplay()->displayName() : std::nullopt;
        if (shown && device->displayName() == *shown) display->stopBeamora();
    }
    auto picker = self();
    CrossdeckManager::shared()->connect(*device, [picker](ZqErrorRef error) {
        if (!error) return;
        onMain([picker, error] {
            log(ulog::Level::error, "CrossdeckManager failed to connect with " + errorText(error), "displayMode");
            picker->reportError(error);
        });
    });
}

void DisplayModePicker::startBeamora(const DisplayMode& mode) {
    if (!mode.targetUUID) return;
    const auto device = crossdeckDevice(*CrossdeckManager::shared(), *mode.targetUUID);
    if (!device) return;
    const ZqUUID uuid = *mode.targetUUID;
    auto picker = self();
    const auto display = this->display();
    const std::string displayName = display ? display->deviceName() : std::string();
    CrossdeckManager::shared()->disconnect(*device, [picker, device, uuid, displayName](ZqErrorRef error) {
        onMain([picker, device, uuid, displayName, error] {
            if (error) {
                log(ulog::Level::error,
                    "CrossdeckManager failed to disconnect from " + device->description() + " with " + errorText(error),
                    "displayMode");
                picker->reportError(error);
            }
            if (const auto tablet = tandelDevice(*TandelDisplayManager::sharedManager(), uuid)) {
                connectTablet(tablet, picker, [picker](ZqErrorRef failure) { picker->reportError(failure); });
            } else if (const auto receiver = AddDisplayMenuViewModel::shared()->outputDevice(displayName)) {
                AddDisplayMenuViewModel::shared()->connectBeamoraDevice(receiver);
            }
        });
    });
}

void refreshDisplayModesLater() {
    runtime::Task<>::onMain([]() -> runtime::Async<void> {
        try {
            co_await runtime::sleep(std::chrono::milliseconds(500));
        } catch (const std::exception& error) {
            logConstant(ulog::Level::error, std::string("Could not wait for 500ms: ") + error.what(), "displayMode");
            co_return;
        }
        DisplaysManager::shared()->updateModules(ModuleType::displayModes);
    });
}

}  // namespace displays

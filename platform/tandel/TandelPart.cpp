/*
 * Reads the machine's tablets from the scenario's "tandel" section, checks them, and attaches a
 * display for each tablet that starts connected. Afterwards it keeps the tablet list and its
 * connections for the control face. applyConnection, addTablet and removeTablet change state under
 * the machine's lock and return or build a Change. post() then sends the matching notifications
 * once the lock is released. manager() and menuController() create their shared objects on first
 * use, also under the lock.
 */
#include "platform/tandel/TandelPart.h"

#include "platform/sim/Delivery.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"
#include "platform/simdevices/SectionReading.h"
#include "platform/tandel/TandelDisplayManager.h"
#include "platform/tandel/TandelNotifications.h"

#include <algorithm>
#include <set>

namespace sim {

namespace {

// A Boolean true becomes 1 and false becomes 0; any other value is read as a 64-bit integer.
std::int64_t readExclusiveMode(const JsonNode& node) {
    if (node.raw()->is_boolean()) return node.asBool() ? 1 : 0;
    return node.asInt64();
}

// Only "id" is required. Every other key falls back to the value already in the fresh TabletState,
// because each get passes the current field as its default. An absent "exclusiveMode" leaves the
// optional empty. "displayID" only fills wantedDisplayID; the live displayID is set later, when a
// display is attached.
TabletState readTablet(const JsonNode& node) {
    auto reader = node.object();
    TabletState tablet;
    tablet.device.identifier = readUUID(reader.required("id"));
    tablet.device.name = reader.get("name", tablet.device.name);
    tablet.device.offersAdditionalDisplay = reader.get("extends", tablet.device.offersAdditionalDisplay);
    tablet.device.isVireonDevice = reader.get("headWorn", tablet.device.isVireonDevice);
    if (auto mode = reader.field("exclusiveMode"); mode.isPresent()) tablet.exclusiveMode = readExclusiveMode(mode);
    tablet.isConnected = reader.get("connected", tablet.isConnected);
    tablet.wantedDisplayID = reader.optionalInt32("displayID");
    tablet.displaySize = readOr(reader, "size", tablet.displaySize, readSize);
    reader.finish();
    return tablet;
}

// The display takes the tablet's wanted ID, which may be empty, along with its name and size.
// mirrorsMain is the negation of offersAdditionalDisplay, so a tablet read with "extends": false
// gives a display that mirrors the main one.
AttachedDisplay attachedDisplay(const TabletState& tablet) {
    AttachedDisplay display;
    display.id = tablet.wantedDisplayID;
    display.name = tablet.device.name;
    display.size = tablet.displaySize;
    display.isTandel = true;
    display.mirrorsMain = !tablet.device.offersAdditionalDisplay;
    return display;
}

}  // namespace

// An absent section yields a part with no tablets. All tablets are read before any check, and the
// checks report paths by index: a second tablet repeating the first one's id fails at
// "devices[1].id". A wanted display ID of 0 or below, or one already in the world, fails at
// "devices[i].displayID".
std::unique_ptr<TandelPart> TandelPart::fromScenario(const JsonNode& section, Machine& machine) {
    std::vector<TabletState> tablets;
    if (section.isPresent()) {
        auto reader = section.object();
        auto list = reader.field("devices");
        if (list.isPresent())
            list.forEachElement([&](const JsonNode& tablet) { tablets.push_back(readTablet(tablet)); });
        reader.finish();
        // The set orders identifiers with ZqUUID's defaulted comparison; insert's second member is
        // false for an identifier seen before.
        std::set<ZqUUID> identifiers;
        for (std::size_t i = 0; i < tablets.size(); ++i) {
            auto path = list.path() + "[" + std::to_string(i) + "]";
            if (!identifiers.insert(tablets[i].device.identifier).second)
                throw ScenarioFailure({section.file(), path + ".id",
                                       "tablet " + tablets[i].device.identifier.uuidString() + " is listed twice"});
            auto wanted = tablets[i].wantedDisplayID;
            if (wanted && (*wanted <= 0 || machine.world().find(*wanted)))
                throw ScenarioFailure(
                    {section.file(), path + ".displayID", "display ID " + std::to_string(*wanted) + " is taken"});
        }
    }
    // Displays are attached only after every check has passed, so a ScenarioFailure thrown above
    // leaves the display world unchanged.
    for (auto& tablet : tablets)
        if (tablet.isConnected) tablet.displayID = attachDisplay(machine.world(), attachedDisplay(tablet));
    return std::make_unique<TandelPart>(machine, std::move(tablets));
}

// Both connection calls can be made to fail with an injected error under the "Tandel" framework.
std::vector<FaultPoint> TandelPart::faultPoints() {
    using enum FaultKind;
    return {
        {"connectToDevice", "Tandel", {error}},
        {"disconnectFromDevice", "Tandel", {error}},
    };
}

TandelPart::TandelPart(Machine& machine, std::vector<TabletState> tablets)
    : _machine(machine), _tablets(std::move(tablets)) {}

TandelPart::~TandelPart() = default;

// Creating the manager under the lock means concurrent first callers share one instance. The
// manager holds the machine only weakly, through weak_from_this.
std::shared_ptr<TandelDisplayManager> TandelPart::manager() {
    auto guard = _machine.lock();
    if (!_manager) _manager = std::make_shared<TandelDisplayManager>(_machine.weak_from_this());
    return _manager;
}

std::shared_ptr<TandelDisplayMenuController> TandelPart::menuController() {
    auto guard = _machine.lock();
    if (!_menuController) _menuController = std::make_shared<TandelDisplayMenuController>();
    return _menuController;
}

// Linear search by identifier. The returned pointer points into _tablets and is invalidated by any
// push_back or erase on that vector.
TabletState* TandelPart::findTablet(const ZqUUID& identifier) {
    auto found = std::find_if(_tablets.begin(), _tablets.end(),
                              [&](const TabletState& tablet) { return tablet.device.identifier == identifier; });
    return found == _tablets.end() ? nullptr : &*found;
}

// Each entry is a fresh shared copy of the tablet's device values, in list order, so later changes
// to _tablets do not show through it.
std::vector<TandelDeviceRef> TandelPart::snapshots(bool connectedOnly) const {
    std::vector<TandelDeviceRef> list;
    for (const auto& tablet : _tablets)
        if (!connectedOnly || tablet.isConnected) list.push_back(std::make_shared<const TandelDevice>(tablet.device));
    return list;
}

// An unknown tablet, or one already in the requested state, gives an empty Change and nothing is
// posted. Connecting always reports a display change. Disconnecting reports whatever detachDisplay
// answers, and only when the tablet held a display ID.
TandelPart::Change TandelPart::applyConnection(const ZqUUID& identifier, bool connected) {
    auto guard = _machine.lock();
    auto* tablet = findTablet(identifier);
    if (!tablet || tablet->isConnected == connected) return {};
    tablet->isConnected = connected;
    Change change{true, false};
    if (connected) {
        tablet->displayID = attachDisplay(_machine.world(), attachedDisplay(*tablet));
        change.displays = true;
    } else if (tablet->displayID) {
        change.displays = detachDisplay(_machine.world(), *tablet->displayID);
        tablet->displayID.reset();
    }
    return change;
}

// Runs after the lock has been released. menuController() takes the lock itself, and the
// notifications go out on main.
void TandelPart::post(Change change) {
    if (change.tablets) postOnMain(TandelDisplayMenuControllerMenuItemsChangedNotification, menuController());
    if (change.displays) postDisplaysChanged();
}

// The result is true exactly when the tablet's connection flag changed.
bool TandelPart::setConnected(const ZqUUID& identifier, bool connected) {
    auto change = applyConnection(identifier, connected);
    post(change);
    return change.tablets;
}

// A duplicate identifier is refused before any change, and nothing is posted. A new tablet is
// always stored disconnected and without a display, whatever the caller passed, and it goes at the
// end of the list.
bool TandelPart::addTablet(TabletState tablet) {
    Change change;
    {
        auto guard = _machine.lock();
        if (findTablet(tablet.device.identifier)) return false;
        tablet.isConnected = false;
        tablet.displayID.reset();
        _tablets.push_back(std::move(tablet));
        change.tablets = true;
    }
    post(change);
    return true;
}

// The tablet is first disconnected, and its display detached, through applyConnection, which locks
// on its own. The erase then happens in a second locked section, and post() reports both steps
// together.
bool TandelPart::removeTablet(const ZqUUID& identifier) {
    auto change = applyConnection(identifier, false);
    {
        auto guard = _machine.lock();
        auto found = std::find_if(_tablets.begin(), _tablets.end(),
                                  [&](const TabletState& tablet) { return tablet.device.identifier == identifier; });
        if (found == _tablets.end()) return false;
        _tablets.erase(found);
        change.tablets = true;
    }
    post(change);
    return true;
}

}  // namespace sim

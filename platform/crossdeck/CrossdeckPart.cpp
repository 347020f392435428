/*
 * Builds this machine's linked devices and their displays from the scenario's "crossdeck" section,
 * then keeps them and changes them on request. fromScenario reads the settings and each device,
 * with each device's displays, checks IDs and mirror references across all devices, and marks
 * mirror sets. It then sets or clears the managed preference and constructs the part. The part
 * registers as the display world's neighbours while it lives. Every control method goes through
 * applyAnnounced: it asks under the machine lock, announces with the lock released, then applies
 * under the lock again. The manager and preferences objects are made lazily and hold the machine
 * only weakly.
 */
#include "platform/crossdeck/CrossdeckPart.h"

#include "platform/crossdeck/CrossdeckManager.h"
#include "platform/crossdeck/CrossdeckPreferences.h"
#include "platform/preferences/PreferencesControl.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScenarioLoader.h"
#include "platform/simdevices/SectionReading.h"

#include <algorithm>
#include <set>

namespace sim {

namespace {

// Only "up", "down" and "left" are tested by name; every other name asChoice returns falls through
// to right.
CrossdeckDisplayOrientation readOrientation(const JsonNode& node) {
    auto name = node.asChoice({"up", "down", "left", "right"});
    if (name == "up") return CrossdeckDisplayOrientation::up;
    if (name == "down") return CrossdeckDisplayOrientation::down;
    if (name == "left") return CrossdeckDisplayOrientation::left;
    return CrossdeckDisplayOrientation::right;
}

// A missing key answers nullopt without complaint; a present key whose string names no known type
// is failed with the identifier quoted.
std::optional<KrType> readType(ObjectReader& reader, std::string_view key) {
    auto node = reader.field(key);
    if (!node.isPresent()) return std::nullopt;
    auto identifier = node.asString();
    auto type = KrType::typeWithIdentifier(identifier);
    if (!type) node.fail("\"" + identifier + "\" is not a type identifier");
    return type;
}

// Only "id" is required; every other key keeps the default of a fresh Values, except origin, which
// defaults to JvPoint{}.
CrossdeckDisplay::Values readDisplay(const JsonNode& node) {
    auto reader = node.object();
    CrossdeckDisplay::Values display;
    display.id = CrossdeckDisplayID(reader.required("id").asUInt64());
    display.displayName = reader.optionalString("name");
    display.screenRect.origin = readOr(reader, "origin", JvPoint{}, readPoint);
    display.screenRect.size = readOr(reader, "size", display.screenRect.size, readSize);
    // Must follow the size read above, because pixelSize defaults to it: "size" 1366×1024 with no
    // "pixelSize" gives a pixel size of 1366×1024.
    display.pixelSize = readOr(reader, "pixelSize", display.screenRect.size, readSize);
    if (auto mirrors = reader.field("mirrors"); mirrors.isPresent())
        display.mirrorPrimary = CrossdeckDisplayID(mirrors.asUInt64());
    display.isMain = reader.get("main", display.isMain);
    display.isBuiltIn = reader.get("builtIn", display.isBuiltIn);
    display.isTV = reader.get("tv", display.isTV);
    display.isProjector = reader.get("projector", display.isProjector);
    display.isTandel = reader.get("tandel", display.isTandel);
    display.isBeamora = reader.get("beamora", display.isBeamora);
    if (auto orientation = reader.field("orientation"); orientation.isPresent())
        display.orientation = readOrientation(orientation);
    display.typeIdentifier = readType(reader, "typeIdentifier");
    if (auto vendor = reader.field("vendorID"); vendor.isPresent()) display.vendorID = vendor.asUInt32();
    if (auto product = reader.field("productID"); product.isPresent()) display.productID = product.asUInt32();
    reader.finish();
    return display;
}

// `displayCount`: the displays of the scenario so far, local and linked; one cap holds for all.
LinkedDeviceState readDevice(const JsonNode& node, std::size_t& displayCount) {
    // The display count is raised by the whole array before any display is parsed, so the cap
    // error points at the array. For example, 2 world displays plus a device with 3 displays makes
    // the count 5 before it is compared with kMaxScenarioDisplays.
    auto reader = node.object();
    LinkedDeviceState device;
    device.id = CrossdeckDeviceID::fromUUID(readUUID(reader.required("id")));
    device.displayName = reader.required("name").asString();
    device.model = reader.get("model", device.model);
    device.typeIdentifier = readType(reader, "typeIdentifier");
    device.isAvailable = reader.get("available", device.isAvailable);
    device.isConnected = reader.get("connected", device.isConnected);
    // Keeps the rule that setConnected and setAvailable also hold: only an available device can be
    // connected.
    if (device.isConnected && !device.isAvailable) node.fail("a connected device must be available");
    if (auto displays = reader.field("displays"); displays.isPresent()) {
        displayCount += displays.arraySize();
        if (displayCount > kMaxScenarioDisplays)
            displays.fail("more than " + std::to_string(kMaxScenarioDisplays) + " displays, local and linked");
        displays.forEachElement([&](const JsonNode& display) { device.displays.push_back(readDisplay(display)); });
    }
    reader.finish();
    return device;
}

// Cross-references: unique IDs, mirror sources that exist. Paths name the offending value.
void checkReferences(const JsonNode& section, const std::vector<LinkedDeviceState>& devices) {
    // All display IDs are gathered first so that a display can mirror one listed on a later
    // device. `seen` and `deviceIDs` fill in scenario order, so the second listing of an ID is the
    // one reported.
    std::set<CrossdeckDeviceID> deviceIDs;
    std::set<CrossdeckDisplayID> displayIDs;
    for (const auto& device : devices)
        for (const auto& display : device.displays) displayIDs.insert(display.id);
    std::set<CrossdeckDisplayID> seen;
    for (std::size_t d = 0; d < devices.size(); ++d) {
        auto devicePath = section.path() + ".devices[" + std::to_string(d) + "]";
        auto fail = [&](std::string path, std::string message) {
            throw ScenarioFailure(ScenarioError{section.file(), std::move(path), std::move(message)});
        };
        if (!deviceIDs.insert(devices[d].id).second)
            fail(devicePath + ".id", "device " + devices[d].id.uuid().uuidString() + " is listed twice");
        for (std::size_t i = 0; i < devices[d].displays.size(); ++i) {
            const auto& display = devices[d].displays[i];
            auto path = devicePath + ".displays[" + std::to_string(i) + "]";
            auto number = std::to_string(display.id.rawValue());
            if (!seen.insert(display.id).second) fail(path + ".id", "linked display " + number + " is listed twice");
            if (!display.mirrorPrimary) continue;
            // Self-mirroring is checked before existence. Existence is checked only against linked
            // displays, not the machine's own.
            if (*display.mirrorPrimary == display.id) fail(path + ".mirrors", "a display cannot mirror itself");
            if (!displayIDs.contains(*display.mirrorPrimary))
                fail(path + ".mirrors", "no linked display " + std::to_string(display.mirrorPrimary->rawValue()));
        }
    }
}

// A display is in a mirror set when it mirrors another or another mirrors it.
void markMirrorSets(std::vector<LinkedDeviceState>& devices) {
    // Two passes are needed because a source may come after its mirror. If display 1 mirrors 2,
    // then 1 has a mirrorPrimary and 2 is in `sources`, so both get isMirror; an unrelated display
    // 3 stays false.
    std::set<CrossdeckDisplayID> sources;
    for (const auto& device : devices)
        for (const auto& display : device.displays)
            if (display.mirrorPrimary) sources.insert(*display.mirrorPrimary);
    for (auto& device : devices)
        for (auto& display : device.displays)
            display.isMirror = display.mirrorPrimary.has_value() || sources.contains(display.id);
}

}  // namespace

// With no section, the defaults stand and the device list stays empty.
std::unique_ptr<CrossdeckPart> CrossdeckPart::fromScenario(const JsonNode& section, Machine& machine) {
    std::vector<LinkedDeviceState> devices;
    CrossdeckSettings settings;
    bool completionsOnMain = true;
    if (section.isPresent()) {
        auto reader = section.object();
        settings.isSupported = reader.get("supported", settings.isSupported);
        settings.enabled = reader.get("enabled", settings.enabled);
        settings.automaticallyReconnect = reader.get("automaticallyReconnect", settings.automaticallyReconnect);
        settings.edgeportEnabled = reader.get("edgeportEnabled", settings.edgeportEnabled);
        settings.isManaged = reader.get("managed", settings.isManaged);
        completionsOnMain = reader.get("completionsOnMain", completionsOnMain);
        // Starts from the world's own display count so one cap covers local and linked displays
        // together.
        std::size_t displayCount = machine.world().displays().size();
        if (auto list = reader.field("devices"); list.isPresent())
            list.forEachElement([&](const JsonNode& device) { devices.push_back(readDevice(device, displayCount)); });
        reader.finish();
        // Runs only after every device has parsed, because references may point forward.
        checkReferences(section, devices);
    }
    markMirrorSets(devices);
    // A profile that disables the feature forces its "Disable" key; a machine without one
    // lifts the force a previous machine left.
    kernova::setManagedPreference(kManagedDisableKey,
                                  settings.isManaged ? std::optional<plist::Value>(plist::Value(true)) : std::nullopt,
                                  kPreferencesDomain);
    auto part = std::make_unique<CrossdeckPart>(machine, std::move(devices), settings);
    // Set after construction because the constructor takes no such argument.
    part->_completionsOnMain = completionsOnMain;
    return part;
}

// Six calls can be made to fail with an injected error, all under the framework name "Crossdeck".
std::vector<FaultPoint> CrossdeckPart::faultPoints() {
    using enum FaultKind;
    return {
        {"connect", "Crossdeck", {error}},
        {"disconnect", "Crossdeck", {error}},
        {"beginDisplayConfiguration", "Crossdeck", {error}},
        {"setOrigin", "Crossdeck", {error}},
        {"setOriginForJvsDisplay", "Crossdeck", {error}},
        {"commit", "Crossdeck", {error}},
    };
}

// Domain, code and description come from the fault answer; the recovery suggestion is always the
// same fixed text.
ZqErrorRef CrossdeckPart::errorFor(const FaultAnswer& answer) {
    return ZqError::make(answer.errorDomain, answer.errorCode,
                         {{ZqLocalizedDescriptionKey, answer.errorDescription},
                          {ZqLocalizedRecoverySuggestionErrorKey, "Try again in a moment."}});
}

// Registration happens under the machine lock so the display world never sees a half-set neighbour
// pointer.
CrossdeckPart::CrossdeckPart(Machine& machine, std::vector<LinkedDeviceState> devices, CrossdeckSettings settings)
    : _machine(machine), _devices(std::move(devices)), _settings(settings) {
    auto guard = _machine.lock();
    _machine.world().setNeighbours(this);
}

CrossdeckPart::~CrossdeckPart() {
    auto guard = _machine.lock();
    // Clears the registration only if it is still this part, so a part that has since replaced it
    // stays registered.
    if (_machine.world().neighbours() == this) _machine.world().setNeighbours(nullptr);
}

// Disconnected devices contribute nothing. `index` is the device's position in _devices. With
// devices [A disconnected, B connected holding display 7], the result is one entry {1, 7, B's
// rect}.
std::vector<NeighbourDisplay> CrossdeckPart::neighbourDisplays() const {
    std::vector<NeighbourDisplay> neighbours;
    for (std::size_t index = 0; index < _devices.size(); ++index) {
        if (!_devices[index].isConnected) continue;
        for (const auto& display : _devices[index].displays)
            neighbours.push_back({index, display.id.rawValue(), display.screenRect});
    }
    return neighbours;
}

// Only origins are copied back; sizes stay. IDs not found on a connected device are ignored.
void CrossdeckPart::moveNeighbourDisplays(const std::vector<NeighbourDisplay>& moved) {
    for (const auto& neighbour : moved) {
        if (auto* values = findConnectedDisplay(CrossdeckDisplayID(neighbour.id)))
            values->screenRect.origin = neighbour.bounds.origin;
    }
}

void CrossdeckPart::announceMoved() { manager()->objectWillChange().send(); }

// Creation under the lock means concurrent first calls share one manager; it gets a weak machine
// reference, so it does not keep the machine alive.
std::shared_ptr<CrossdeckManager> CrossdeckPart::manager() {
    auto guard = _machine.lock();
    if (!_manager) _manager = std::make_shared<CrossdeckManager>(_machine.weak_from_this());
    return _manager;
}

std::shared_ptr<CrossdeckPreferences> CrossdeckPart::preferences() {
    auto guard = _machine.lock();
    if (!_preferences) _preferences = std::make_shared<CrossdeckPreferences>(_machine.weak_from_this());
    return _preferences;
}

// Linear search answering the first match. The pointer refers into _devices, so it must not be
// kept across anything that resizes that vector.
LinkedDeviceState* CrossdeckPart::findDevice(CrossdeckDeviceID id) {
    auto found = std::find_if(_devices.begin(), _devices.end(), [&](const auto& device) { return device.id == id; });
    return found == _devices.end() ? nullptr : &*found;
}

CrossdeckDisplay::Values* CrossdeckPart::findConnectedDisplay(CrossdeckDisplayID id) {
    for (auto& device : _devices) {
        if (!device.isConnected) continue;
        for (auto& display : device.displays)
            if (display.id == id) return &display;
    }
    return nullptr;
}

// Unavailable devices are always left out; connectedOnly also drops available but unconnected
// ones. The objects handed out are const.
std::vector<CrossdeckDeviceRef> CrossdeckPart::snapshots(bool connectedOnly) const {
    std::vector<CrossdeckDeviceRef> list;
    for (const auto& device : _devices) {
        if (!device.isAvailable || (connectedOnly && !device.isConnected)) continue;
        std::vector<CrossdeckDisplayRef> displays;
        for (const auto& display : device.displays)
            displays.push_back(std::make_shared<const CrossdeckDisplay>(display));
        list.push_back(std::make_shared<const CrossdeckDevice>(device.id, device.displayName, device.model,
                                                               device.typeIdentifier, std::move(displays)));
    }
    return list;
}

void CrossdeckPart::setCompletionsOnMain(bool onMain) {
    auto guard = _machine.lock();
    _completionsOnMain = onMain;
}

// The flag is read under the lock. The main executor is retained before it is returned, while the
// machine's callback executor is returned as the machine gives it.
std::shared_ptr<runtime::Executor> CrossdeckPart::completionExecutor() {
    auto guard = _machine.lock();
    if (_completionsOnMain) return runtime::retainExecutor(runtime::mainExecutor());
    return _machine.callbackExecutor();
}

// The first lock scope closes before the send, so observers reacting to objectWillChange can take
// the lock. Because the state may change between the two locked steps, each change closure looks
// up its target again rather than reusing a pointer from the check.
bool CrossdeckPart::applyAnnounced(confluxa::ObservableObject& object, const std::function<bool()>& wouldChange,
                                   const std::function<void()>& change) {
    {
        auto guard = _machine.lock();
        if (!wouldChange()) return false;
    }
    object.objectWillChange().send();
    auto guard = _machine.lock();
    change();
    return true;
}

// The check requires an available device whose connection state differs. Connecting an unavailable
// device answers false and announces nothing.
bool CrossdeckPart::setConnected(const ZqUUID& uuid, bool connected) {
    auto id = CrossdeckDeviceID::fromUUID(uuid);
    return applyAnnounced(
        *manager(),
        [&] {
            auto* device = findDevice(id);
            return device && device->isAvailable && device->isConnected != connected;
        },
        [&] {
            // Looked up again under the second lock; if the device has vanished, nothing changes,
            // though true is still answered.
            auto* device = findDevice(id);
            if (!device) return;
            device->isConnected = connected;
            // A device that joins lands clear of every display already there; one that
            // leaves takes its displays away, and a display that touched only them moves to
            // touch the rest again.
            _machine.world().settle(_machine.world().displays());
        });
}

// Making a device available again does not reconnect it; only losing availability touches the
// connection.
bool CrossdeckPart::setAvailable(const ZqUUID& uuid, bool available) {
    auto id = CrossdeckDeviceID::fromUUID(uuid);
    return applyAnnounced(
        *manager(),
        [&] {
            auto* device = findDevice(id);
            return device && device->isAvailable != available;
        },
        [&] {
            auto* device = findDevice(id);
            if (!device) return;
            device->isAvailable = available;
            // A device that goes out of reach drops its connection with it, and its
            // displays, as a disconnected one does.
            if (!available && device->isConnected) {
                device->isConnected = false;
                _machine.world().settle(_machine.world().displays());
            }
        });
}

// Unlike findConnectedDisplay, this searches every device, connected or not. No settle follows, so
// the world is not re-laid out after the move.
bool CrossdeckPart::moveDisplay(CrossdeckDisplayID display, JvPoint origin) {
    auto findAny = [&]() -> CrossdeckDisplay::Values* {
        for (auto& device : _devices)
            for (auto& values : device.displays)
                if (values.id == display) return &values;
        return nullptr;
    };
    return applyAnnounced(
        *manager(),
        [&] {
            auto* values = findAny();
            return values && values->screenRect.origin != origin;
        },
        [&] {
            if (auto* values = findAny()) values->screenRect.origin = origin;
        });
}

// Announced through the preferences object, whose isSupported reads this setting.
bool CrossdeckPart::setSupported(bool supported) {
    return applyAnnounced(
        *preferences(), [&] { return _settings.isSupported != supported; }, [&] { _settings.isSupported = supported; });
}

}  // namespace sim

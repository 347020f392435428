/*
 * Builds the Sonvira part from the scenario's "sonvira" section and keeps its receivers, output
 * device, streamed display and request counter. applyOutput is the only place where the output and
 * the streamed display change: it detaches the previous display, attaches one for a receiver, and
 * returns a Change that post later turns into notifications. The control methods check and change
 * state while holding the machine's lock, then post once it is released. Receivers get a new
 * device object on every lookup, while the local device is built once and reused.
 */
#include "platform/sonvira/SonviraPart.h"

#include "platform/sim/Delivery.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SystemState.h"
#include "platform/simdevices/SectionReading.h"
#include "platform/sonvira/SonviraNotifications.h"

#include <algorithm>
#include <set>

namespace sim {

namespace {

// Reads one receiver entry. "id" and "name" are required; "recent", "displayID" and "size" keep
// the ReceiverState defaults when absent.
ReceiverState readReceiver(const JsonNode& node) {
    auto reader = node.object();
    ReceiverState receiver;
    receiver.deviceID = reader.required("id").asString();
    receiver.name = reader.required("name").asString();
    receiver.isRecent = reader.get("recent", receiver.isRecent);
    receiver.wantedDisplayID = reader.optionalInt32("displayID");
    receiver.displaySize = readOr(reader, "size", receiver.displaySize, readSize);
    reader.finish();
    // An empty ID or "local" would clash with the local device, so either one fails the node.
    if (receiver.deviceID.empty() || receiver.deviceID == SonviraPart::kLocalDeviceID)
        node.fail("a receiver's ID must be neither empty nor \"local\"");
    return receiver;
}

// Rejects a repeated ID, reported at the second entry's ".id" path (for example two "tv" entries
// fail at receivers[1].id), and a wanted display ID that is zero or less or already held by a
// display in the world.
void checkReceivers(const JsonNode& list, const std::vector<ReceiverState>& receivers, Machine& machine) {
    std::set<std::string> ids;
    for (std::size_t i = 0; i < receivers.size(); ++i) {
        auto path = list.path() + "[" + std::to_string(i) + "]";
        if (!ids.insert(receivers[i].deviceID).second)
            throw ScenarioFailure(
                {list.file(), path + ".id", "receiver \"" + receivers[i].deviceID + "\" is listed twice"});
        auto wanted = receivers[i].wantedDisplayID;
        if (wanted && (*wanted <= 0 || machine.world().find(*wanted)))
            throw ScenarioFailure(
                {list.file(), path + ".displayID", "display ID " + std::to_string(*wanted) + " is taken"});
    }
}

}  // namespace

std::unique_ptr<SonviraPart> SonviraPart::fromScenario(const JsonNode& section, Machine& machine) {
    Settings settings;
    if (section.isPresent()) {
        auto reader = section.object();
        settings.hasScreenContext = reader.get("screenContext", settings.hasScreenContext);
        // Without the key, the computer stays unlisted (none).
        if (auto listing = reader.field("listLocalDevice"); listing.isPresent()) {
            auto where = listing.asChoice({"none", "recent", "other"});
            settings.localListing = where == "recent"  ? LocalDeviceListing::recent
                                    : where == "other" ? LocalDeviceListing::other
                                                       : LocalDeviceListing::none;
        }
        auto list = reader.field("receivers");
        if (list.isPresent()) {
            list.forEachElement(
                [&](const JsonNode& receiver) { settings.receivers.push_back(readReceiver(receiver)); });
            checkReceivers(list, settings.receivers, machine);
        }
        if (auto output = reader.field("output"); output.isPresent()) {
            // A null "output" keeps nullopt, meaning the framework cannot tell. A string must be
            // "local" or an ID from "receivers", which are always read before this check.
            settings.outputID = output.isNull() ? std::nullopt : std::optional(output.asString());
            auto known = [&](const std::string& id) {
                return id == kLocalDeviceID || std::any_of(settings.receivers.begin(), settings.receivers.end(),
                                                           [&](const ReceiverState& r) { return r.deviceID == id; });
            };
            if (settings.outputID && !known(*settings.outputID))
                output.fail("no receiver \"" + *settings.outputID + "\"");
        }
        reader.finish();
    }
    // The part is built with "local" as its output, and the wanted output is applied afterwards.
    // That way, a receiver output attaches its streamed display, while "local" yields an empty
    // Change. The Change returned here is dropped.
    auto wanted = std::move(settings.outputID);
    settings.outputID = std::string(kLocalDeviceID);
    auto part = std::make_unique<SonviraPart>(machine, std::move(settings));
    // A screen streamed at start lists its display from the start, without notifications.
    part->applyOutput(std::move(wanted));
    return part;
}

// sharedSystemScreenContext can only be made to answer none, while setOutputDevice takes an
// injected status.
std::vector<FaultPoint> SonviraPart::faultPoints() {
    using enum FaultKind;
    return {
        {"sharedSystemScreenContext", "Sonvira", {none}},
        {"setOutputDevice", "Sonvira", {status}},
    };
}

SonviraPart::SonviraPart(Machine& machine, Settings settings) : _machine(machine), _settings(std::move(settings)) {}

SonviraPart::~SonviraPart() = default;

// Null while hasScreenContext is false. The first context made is kept and returned again after
// the flag is switched off and back on.
std::shared_ptr<DqOutputContext> SonviraPart::context() {
    auto guard = _machine.lock();
    if (!_settings.hasScreenContext) return nullptr;
    if (!_context) _context = std::make_shared<DqOutputContext>(_machine.weak_from_this());
    return _context;
}

// The name comes from the system's computer name, falling back to "This Computer", and is fixed at
// the first call.
DqOutputDeviceRef SonviraPart::localDevice() {
    auto guard = _machine.lock();
    if (!_localDevice)
        _localDevice = std::make_shared<const DqOutputDevice>(
            std::string(kLocalDeviceID), _machine.system().computer.name.value_or("This Computer"));
    return _localDevice;
}

// The pointer points into the receivers vector, so it must not be used after that vector changes.
ReceiverState* SonviraPart::findReceiver(std::string_view deviceID) {
    auto found = std::find_if(_settings.receivers.begin(), _settings.receivers.end(),
                              [&](const ReceiverState& receiver) { return receiver.deviceID == deviceID; });
    return found == _settings.receivers.end() ? nullptr : &*found;
}

// Builds a new device object for a receiver on each call; equality between devices goes by ID.
DqOutputDeviceRef SonviraPart::deviceFor(std::string_view deviceID) {
    if (deviceID == kLocalDeviceID) return localDevice();
    const auto* receiver = findReceiver(deviceID);
    return receiver ? std::make_shared<const DqOutputDevice>(receiver->deviceID, receiver->name) : nullptr;
}

// The local device comes first in whichever list localListing picks, then the receivers follow in
// their stored order, split by isRecent.
std::shared_ptr<const DqAvailableOutputDevices> SonviraPart::available() {
    std::vector<DqOutputDeviceRef> recent;
    std::vector<DqOutputDeviceRef> other;
    if (_settings.localListing == LocalDeviceListing::recent) recent.push_back(localDevice());
    if (_settings.localListing == LocalDeviceListing::other) other.push_back(localDevice());
    for (const auto& receiver : _settings.receivers)
        (receiver.isRecent ? recent : other).push_back(deviceFor(receiver.deviceID));
    return std::make_shared<const DqAvailableOutputDevices>(std::move(recent), std::move(other));
}

// Setting the current ID again gives an empty Change. For example, going from "living-room" to
// "local" detaches the streamed display and attaches none, answering {output: true, displays:
// true}. Going from "local" to null answers {output: true, displays: false}.
SonviraPart::Change SonviraPart::applyOutput(std::optional<std::string> deviceID) {
    auto guard = _machine.lock();
    if (_settings.outputID == deviceID) return {};
    Change change{true, false};
    _settings.outputID = std::move(deviceID);
    if (_streamedDisplayID) {
        change.displays = detachDisplay(_machine.world(), *_streamedDisplayID);
        _streamedDisplayID.reset();
    }
    // "local" and null match no receiver, so they attach no display.
    if (const auto* receiver = _settings.outputID ? findReceiver(*_settings.outputID) : nullptr) {
        AttachedDisplay display;
        display.id = receiver->wantedDisplayID;
        display.name = receiver->name;
        display.size = receiver->displaySize;
        display.isBeamora = true;
        _streamedDisplayID = attachDisplay(_machine.world(), display);
        change.displays = true;
    }
    return change;
}

// Posting stays outside the lock, and context() takes the lock itself. A null context becomes the
// sender when none exists.
void SonviraPart::post(Change change) {
    if (change.output) postOnMain(DqOutputContextOutputDeviceDidChangeNotification, context());
    if (change.displays) postDisplaysChanged();
}

// A null ID is accepted, while an unknown ID answers false and changes nothing. The check and the
// change each take the lock separately.
bool SonviraPart::setOutput(std::optional<std::string> deviceID) {
    {
        auto guard = _machine.lock();
        if (deviceID && !deviceFor(*deviceID)) return false;
    }
    auto change = applyOutput(std::move(deviceID));
    post(change);
    return change.output;
}

void SonviraPart::postAvailableChanged() {
    postOnMain(DqOutputDeviceDiscoverySessionAvailableOutputDevicesDidChangeNotification);
}

// Refuses "local" and any ID already listed; wantedDisplayID is not checked here, and the output
// does not change.
bool SonviraPart::addReceiver(ReceiverState receiver) {
    {
        auto guard = _machine.lock();
        if (receiver.deviceID == kLocalDeviceID || findReceiver(receiver.deviceID)) return false;
        _settings.receivers.push_back(std::move(receiver));
    }
    postAvailableChanged();
    return true;
}

// Any output change is applied before the receiver is erased, so applyOutput can still find the
// receiver's state. The available-devices notification is posted before the output and display
// ones.
bool SonviraPart::removeReceiver(std::string_view deviceID) {
    Change change;
    {
        auto guard = _machine.lock();
        if (!findReceiver(deviceID)) return false;
        // A receiver that goes away sends the screen back to the computer.
        if (_settings.outputID == deviceID) change = applyOutput(std::string(kLocalDeviceID));
        std::erase_if(_settings.receivers,
                      [&](const ReceiverState& receiver) { return receiver.deviceID == deviceID; });
    }
    postAvailableChanged();
    post(change);
    return true;
}

// Answers false for an unknown receiver or an unchanged flag; otherwise the receiver moves between
// the recent and other lists.
bool SonviraPart::setRecent(std::string_view deviceID, bool recent) {
    {
        auto guard = _machine.lock();
        auto* receiver = findReceiver(deviceID);
        if (!receiver || receiver->isRecent == recent) return false;
        receiver->isRecent = recent;
    }
    postAvailableChanged();
    return true;
}

// Nothing is posted, and a context already made stays stored.
void SonviraPart::setHasScreenContext(bool present) {
    auto guard = _machine.lock();
    _settings.hasScreenContext = present;
}

}  // namespace sim

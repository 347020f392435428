/*
 * Implements the tablet display manager and menu controller calls over the machine's TandelPart.
 * The device lists are snapshots from the part, and configForDevice looks the tablet up by
 * identifier. Connecting and disconnecting share changeConnection: the fault is decided and
 * journalled under the access, then a block on the callback executor finds the tablet again,
 * applies the change, runs the completion and posts the part's Change. preferencesChanged stores
 * the keys, journals them and posts on main with the manager as sender.
 */
#include "platform/tandel/TandelDisplayManager.h"

#include "platform/sim/Delivery.h"
#include "platform/sim/MachineAccess.h"
#include "platform/tandel/TandelNotifications.h"
#include "platform/tandel/TandelPart.h"

namespace {

constexpr const char* kFramework = "Tandel";

using Access = sim::MachineAccess<sim::TandelPart>;
inline const ZqErrorDomain kTandelErrorDomain = "TandelErrorDomain";

// Code 1 is used only when connecting to a tablet the part does not know.
ZqErrorRef notAvailableError() {
    return ZqError::make(kTandelErrorDomain, 1,
                         {{ZqLocalizedDescriptionKey, "The tablet is not available."},
                          {ZqLocalizedRecoverySuggestionErrorKey, "Make sure the tablet is nearby and unlocked."}});
}

// An injected fault as the framework reports it: the fault's domain, code and description,
// with the framework's recovery suggestion.
ZqErrorRef faultError(const sim::FaultAnswer& answer) {
    // The domain, code and description come from the injected fault, and the recovery suggestion
    // matches the one in notAvailableError.
    return ZqError::make(answer.errorDomain, answer.errorCode,
                         {{ZqLocalizedDescriptionKey, answer.errorDescription},
                          {ZqLocalizedRecoverySuggestionErrorKey, "Make sure the tablet is nearby and unlocked."}});
}

std::string deviceArgument(const TandelDevice& device) { return "device=" + device.identifier().uuidString(); }

}  // namespace

std::string TandelDevice::description() const {
    return "TandelDevice(identifier: " + identifier().uuidString() + ", name: " + name() + ")";
}

std::shared_ptr<TandelDisplayManager> TandelDisplayManager::sharedManager() {
    return sim::Machine::shared()->part<sim::TandelPart>().manager();
}

std::shared_ptr<TandelDisplayMenuController> TandelDisplayMenuController::sharedController() {
    return sim::Machine::shared()->part<sim::TandelPart>().menuController();
}

TandelDisplayManager::TandelDisplayManager(std::weak_ptr<sim::Machine> machine) : _machine(std::move(machine)) {}

// Every tablet known to the part, connected or not; this call is not journalled.
std::vector<TandelDeviceRef> TandelDisplayManager::devices() const {
    Access access(kFramework, _machine);
    if (!access) return {};
    return access.part().snapshots(false);
}

// Only the connected tablets.
std::vector<TandelDeviceRef> TandelDisplayManager::connectedDevices() const {
    Access access(kFramework, _machine);
    if (!access) return {};
    return access.part().snapshots(true);
}

// The config carries the tablet's exclusiveMode unchanged, none included. An unknown identifier
// answers null and is journalled as "none".
TandelDeviceConfigRef TandelDisplayManager::configForDevice(const TandelDevice& device) const {
    Access access(kFramework, _machine);
    if (!access) return nullptr;
    const auto* tablet = access.part().findTablet(device.identifier());
    access.record("configForDevice", deviceArgument(device), tablet ? "config" : "none");
    if (!tablet) return nullptr;
    return std::make_shared<const TandelDeviceConfig>(tablet->exclusiveMode);
}

void TandelDisplayManager::connectToDevice(const TandelDevice& device, Completion completion) {
    changeConnection(device, true, std::move(completion));
}

void TandelDisplayManager::disconnectFromDevice(const TandelDevice& device, Completion completion) {
    changeConnection(device, false, std::move(completion));
}

void TandelDisplayManager::changeConnection(const TandelDevice& device, bool connect, Completion completion) {
    Access access(kFramework, _machine);
    if (!access) return;
    const char* call = connect ? "connectToDevice" : "disconnectFromDevice";
    // A refusal is decided at call time, and its description goes into the journal.
    ZqErrorRef refusal;
    if (auto fault = access.fault(call)) refusal = faultError(*fault);
    access.record(call, deviceArgument(device), refusal ? refusal->localizedDescription() : "");
    auto queue = access.machine()->callbackExecutor();
    access.unlock();
    queue->enqueue([machine = access.machine(), identifier = device.identifier(), connect, refusal,
                    completion = std::move(completion)] {
        auto& part = machine->part<sim::TandelPart>();
        ZqErrorRef error = refusal;
        sim::TandelPart::Change change;
        // With a refusal set, the tablet is not looked up and nothing changes.
        if (!error) {
            auto guard = machine->lock();
            // Disconnecting an unknown tablet completes with no error and no change, while
            // connecting to one fails with notAvailableError.
            if (!part.findTablet(identifier)) {
                if (connect) error = notAvailableError();
            } else {
                change = part.applyConnection(identifier, connect);
            }
        }
        // The completion runs before the notifications, and an empty Change posts nothing.
        if (completion) completion(error);
        part.post(change);
    });
}

void TandelDisplayManager::preferencesChanged(const std::vector<std::string>& keys) {
    Access access(kFramework, _machine);
    if (!access) return;
    auto& part = access.part();
    part.preferenceChanges().push_back(keys);
    access.record("preferencesChanged", "keys=" + sim::joinArguments(keys), "");
    // The manager is fetched while the access is still held; the post itself happens after
    // unlocking.
    auto self = part.manager();
    access.unlock();
    sim::postOnMain(TandelDisplayManagerPreferencesChangedNotification, self);
}

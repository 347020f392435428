#include "platform/tandel/TandelDisplayManager.h"

#include "platform/sim/Delivery.h"
#include "platform/sim/Machine.h"
#include "platform/tandel/TandelNotifications.h"
#include "platform/tandel/TandelPart.h"

namespace {

const sim::RegisterSection<sim::TandelPart> registration;

constexpr const char* kFramework = "Tandel";
inline const ZqErrorDomain kTandelErrorDomain = "TandelErrorDomain";

ZqErrorRef notAvailableError() {
    return ZqError::make(kTandelErrorDomain, 1,
                         {{ZqLocalizedDescriptionKey, "The tablet is not available."},
                          {ZqLocalizedRecoverySuggestionErrorKey, "Make sure the tablet is nearby and unlocked."}});
}

std::string deviceArgument(const TandelDevice& device) {
    return "device=" + device.identifier().uuidString();
}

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

std::vector<TandelDeviceRef> TandelDisplayManager::devices() const {
    auto machine = _machine.lock();
    if (!machine) return {};
    auto guard = machine->lock();
    return machine->part<sim::TandelPart>().snapshots(false);
}

std::vector<TandelDeviceRef> TandelDisplayManager::connectedDevices() const {
    auto machine = _machine.lock();
    if (!machine) return {};
    auto guard = machine->lock();
    return machine->part<sim::TandelPart>().snapshots(true);
}

TandelDeviceConfigRef TandelDisplayManager::configForDevice(const TandelDevice& device) const {
    auto machine = _machine.lock();
    if (!machine) return nullptr;
    auto guard = machine->lock();
    const auto* tablet = machine->part<sim::TandelPart>().findTablet(device.identifier());
    machine->journal().record(kFramework, "configForDevice", deviceArgument(device), tablet ? "config" : "none");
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
    auto machine = _machine.lock();
    if (!machine) return;
    const char* call = connect ? "connectToDevice" : "disconnectFromDevice";
    ZqErrorRef refusal;
    std::shared_ptr<runtime::Executor> queue;
    {
        auto guard = machine->lock();
        if (auto fault = machine->faults().take(call)) refusal = fault->makeError();
        machine->journal().record(kFramework, call, deviceArgument(device),
                                  refusal ? refusal->localizedDescription() : "");
        queue = machine->callbackExecutor();
    }
    queue->enqueue([machine, identifier = device.identifier(), connect, refusal, completion = std::move(completion)] {
        auto& part = machine->part<sim::TandelPart>();
        ZqErrorRef error = refusal;
        sim::TandelPart::Change change;
        if (!error) {
            auto guard = machine->lock();
            if (!part.findTablet(identifier)) {
                if (connect) error = notAvailableError();
            } else {
                change = part.applyConnection(identifier, connect);
            }
        }
        if (completion) completion(error);
        part.post(change);
    });
}

void TandelDisplayManager::preferencesChanged(const std::vector<std::string>& keys) {
    auto machine = _machine.lock();
    if (!machine) return;
    std::shared_ptr<TandelDisplayManager> self;
    {
        auto guard = machine->lock();
        auto& part = machine->part<sim::TandelPart>();
        part.preferenceChanges().push_back(keys);
        machine->journal().record(kFramework, "preferencesChanged", "keys=" + sim::joinArguments(keys), "");
        self = part.manager();
    }
    sim::postOnMain(TandelDisplayManagerPreferencesChangedNotification, self);
}

/*
 * Answers the manager's calls from the machine's Crossdeck part. Reads get the machine access and
 * return empty lists or false when there is none. Setters record the call, give up the lock, and
 * hand the part a test for whether the value differs plus the change to apply, with this manager
 * as the announcer. Connect and disconnect record the call at once but decide and apply the change
 * on the part's completion executor, just before the completion runs. beginDisplayConfiguration
 * numbers each configuration it hands out from the part's counter.
 */
#include "platform/crossdeck/CrossdeckManager.h"

#include "platform/crossdeck/CrossdeckError.h"
#include "platform/crossdeck/CrossdeckPart.h"
#include "platform/sim/MachineAccess.h"

namespace {

constexpr const char* kManagerFramework = "Crossdeck";

using Access = sim::MachineAccess<sim::CrossdeckPart>;

// The device appears in the record by its UUID string.
std::string deviceArgument(const CrossdeckDevice& device) { return "device=" + device.id().uuid().uuidString(); }

}  // namespace

std::shared_ptr<CrossdeckManager> CrossdeckManager::shared() {
    return sim::Machine::shared()->part<sim::CrossdeckPart>().manager();
}

CrossdeckManager::CrossdeckManager(std::weak_ptr<sim::Machine> machine) : _machine(std::move(machine)) {}

std::vector<CrossdeckDeviceRef> CrossdeckManager::connectedDevices() const {
    Access access(kManagerFramework, _machine);
    if (!access) return {};
    // The flag picks the connected list here and the available list in the call below.
    return access.part().snapshots(true);
}

std::vector<CrossdeckDeviceRef> CrossdeckManager::availableDevices() const {
    Access access(kManagerFramework, _machine);
    if (!access) return {};
    return access.part().snapshots(false);
}

bool CrossdeckManager::enabled() const {
    Access access(kManagerFramework, _machine);
    if (!access) return false;
    return access.part().settings().enabled;
}

void CrossdeckManager::setEnabled(bool enabled) {
    Access access(kManagerFramework, _machine);
    if (!access) return;
    // Recorded even when the value is already set; the test passed to applyAnnounced then finds no
    // change.
    access.record("setEnabled", enabled ? "true" : "false", "");
    access.unlock();
    auto& part = access.part();
    part.applyAnnounced(
        *this, [&] { return part.settings().enabled != enabled; }, [&] { part.settings().enabled = enabled; });
}

bool CrossdeckManager::automaticallyReconnect() const {
    Access access(kManagerFramework, _machine);
    if (!access) return false;
    return access.part().settings().automaticallyReconnect;
}

void CrossdeckManager::setAutomaticallyReconnect(bool automaticallyReconnect) {
    Access access(kManagerFramework, _machine);
    if (!access) return;
    access.record("setAutomaticallyReconnect", automaticallyReconnect ? "true" : "false", "");
    access.unlock();
    auto& part = access.part();
    part.applyAnnounced(
        *this, [&] { return part.settings().automaticallyReconnect != automaticallyReconnect; },
        [&] { part.settings().automaticallyReconnect = automaticallyReconnect; });
}

void CrossdeckManager::connect(const CrossdeckDevice& device, Completion completion) {
    // Both directions share one path; they differ only in the flag and the call name that is
    // recorded.
    changeConnection(device, true, std::move(completion));
}

void CrossdeckManager::disconnect(const CrossdeckDevice& device, Completion completion) {
    changeConnection(device, false, std::move(completion));
}

void CrossdeckManager::changeConnection(const CrossdeckDevice& device, bool connect, Completion completion) {
    Access access(kManagerFramework, _machine);
    if (!access) return;
    const char* call = connect ? "connect" : "disconnect";
    auto& part = access.part();
    ZqErrorRef refusal;
    // A fault is looked up now, under the lock, and carried into the completion as its error; the
    // record gets its description, or an empty text.
    if (auto fault = access.fault(call)) refusal = sim::CrossdeckPart::errorFor(*fault);
    access.record(call, deviceArgument(device), refusal ? refusal->localizedDescription() : "");
    access.unlock();
    // The connection changes when the completion's turn comes, as it would once the device
    // has answered: a caller that reads the lists right after the call still sees the old ones.
    auto id = device.id();
    part.completionExecutor()->enqueue(
        [machine = access.machine(), id, connect, refusal, completion = std::move(completion)] {
            auto& part = machine->part<sim::CrossdeckPart>();
            ZqErrorRef error = refusal;
            if (!error) {
                // Availability and the enabled switch are checked when the completion's turn
                // comes, not at the call, so a device that goes away in between makes connect
                // fail.
                auto guard = machine->lock();
                const auto* state = part.findDevice(id);
                // A missing or unavailable device fails only connect; disconnecting a device no
                // longer listed leaves the error empty, so setConnected(id, false) runs and the
                // completion gets no error.
                if (!state || !state->isAvailable) {
                    if (connect) error = makeCrossdeckError(CrossdeckErrorCode::deviceNotAvailable);
                } else if (connect && !part.settings().enabled) {
                    error = makeCrossdeckError(CrossdeckErrorCode::disabled);
                }
            }
            // The guard's scope has ended, so the lock is not held while the connection changes.
            if (!error) part.setConnected(id.uuid(), connect);
            // An empty completion is skipped; the connection change above has already happened.
            if (completion) completion(error);
        });
}

std::shared_ptr<CrossdeckDisplayConfiguration> CrossdeckManager::beginDisplayConfiguration() {
    Access access(kManagerFramework, _machine);
    // Without access this throws deviceNotAvailable, not the configurationClosed that the
    // configuration's own calls use.
    if (!access) throw CrossdeckError(makeCrossdeckError(CrossdeckErrorCode::deviceNotAvailable));
    if (auto fault = access.fault("beginDisplayConfiguration")) {
        auto error = sim::CrossdeckPart::errorFor(*fault);
        access.record("beginDisplayConfiguration", "", "throws " + error->localizedDescription());
        throw CrossdeckError(error);
    }
    // The number goes into the configuration, which names it in the records of commit and cancel.
    auto number = access.part().nextConfigurationNumber();
    access.record("beginDisplayConfiguration", "", "configuration " + std::to_string(number));
    return std::make_shared<CrossdeckDisplayConfiguration>(_machine, number);
}

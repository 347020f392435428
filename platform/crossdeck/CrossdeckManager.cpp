#include "platform/crossdeck/CrossdeckManager.h"

#include "platform/crossdeck/CrossdeckError.h"
#include "platform/crossdeck/CrossdeckPart.h"
#include "platform/sim/Machine.h"

namespace {

const sim::RegisterSection<sim::CrossdeckPart> registration;

constexpr const char* kFramework = "Crossdeck";

std::string deviceArgument(const CrossdeckDevice& device) { return "device=" + device.id().uuid().uuidString(); }

}  // namespace

std::shared_ptr<CrossdeckManager> CrossdeckManager::shared() {
    return sim::Machine::shared()->part<sim::CrossdeckPart>().manager();
}

CrossdeckManager::CrossdeckManager(std::weak_ptr<sim::Machine> machine) : _machine(std::move(machine)) {}

std::vector<CrossdeckDeviceRef> CrossdeckManager::connectedDevices() const {
    auto machine = _machine.lock();
    if (!machine) return {};
    auto guard = machine->lock();
    return machine->part<sim::CrossdeckPart>().snapshots(true);
}

std::vector<CrossdeckDeviceRef> CrossdeckManager::availableDevices() const {
    auto machine = _machine.lock();
    if (!machine) return {};
    auto guard = machine->lock();
    return machine->part<sim::CrossdeckPart>().snapshots(false);
}

bool CrossdeckManager::enabled() const {
    auto machine = _machine.lock();
    if (!machine) return false;
    auto guard = machine->lock();
    return machine->part<sim::CrossdeckPart>().settings().enabled;
}

void CrossdeckManager::setEnabled(bool enabled) {
    auto machine = _machine.lock();
    if (!machine) return;
    auto& part = machine->part<sim::CrossdeckPart>();
    machine->journal().record(kFramework, "setEnabled", enabled ? "true" : "false", "");
    part.applyAnnounced(
        *this, [&] { return part.settings().enabled != enabled; }, [&] { part.settings().enabled = enabled; });
}

bool CrossdeckManager::automaticallyReconnect() const {
    auto machine = _machine.lock();
    if (!machine) return false;
    auto guard = machine->lock();
    return machine->part<sim::CrossdeckPart>().settings().automaticallyReconnect;
}

void CrossdeckManager::setAutomaticallyReconnect(bool automaticallyReconnect) {
    auto machine = _machine.lock();
    if (!machine) return;
    auto& part = machine->part<sim::CrossdeckPart>();
    machine->journal().record(kFramework, "setAutomaticallyReconnect", automaticallyReconnect ? "true" : "false", "");
    part.applyAnnounced(
        *this, [&] { return part.settings().automaticallyReconnect != automaticallyReconnect; },
        [&] { part.settings().automaticallyReconnect = automaticallyReconnect; });
}

void CrossdeckManager::connect(const CrossdeckDevice& device, Completion completion) {
    changeConnection(device, true, std::move(completion));
}

void CrossdeckManager::disconnect(const CrossdeckDevice& device, Completion completion) {
    changeConnection(device, false, std::move(completion));
}

void CrossdeckManager::changeConnection(const CrossdeckDevice& device, bool connect, Completion completion) {
    auto machine = _machine.lock();
    if (!machine) return;
    const char* call = connect ? "connect" : "disconnect";
    auto& part = machine->part<sim::CrossdeckPart>();
    ZqErrorRef refusal;
    {
        auto guard = machine->lock();
        if (auto fault = machine->faults().take(call)) refusal = sim::CrossdeckPart::errorFor(*fault);
        machine->journal().record(kFramework, call, deviceArgument(device),
                                  refusal ? refusal->localizedDescription() : "");
    }
    // The connection changes when the completion's turn comes, as it would once the device
    // has answered: a caller that reads the lists right after the call still sees the old ones.
    auto id = device.id();
    part.completionExecutor()->enqueue(
        [machine, id, connect, refusal, completion = std::move(completion)] {
            auto& part = machine->part<sim::CrossdeckPart>();
            ZqErrorRef error = refusal;
            if (!error) {
                auto guard = machine->lock();
                const auto* state = part.findDevice(id);
                if (!state || !state->isAvailable) {
                    if (connect) error = makeCrossdeckError(CrossdeckErrorCode::deviceNotAvailable);
                } else if (connect && !part.settings().enabled) {
                    error = makeCrossdeckError(CrossdeckErrorCode::disabled);
                }
            }
            if (!error) part.setConnected(id.uuid(), connect);
            if (completion) completion(error);
        });
}

std::shared_ptr<CrossdeckDisplayConfiguration> CrossdeckManager::beginDisplayConfiguration() {
    auto machine = _machine.lock();
    if (!machine) throw CrossdeckError(makeCrossdeckError(CrossdeckErrorCode::deviceNotAvailable));
    auto guard = machine->lock();
    if (auto fault = machine->faults().take("beginDisplayConfiguration")) {
        auto error = sim::CrossdeckPart::errorFor(*fault);
        machine->journal().record(kFramework, "beginDisplayConfiguration", "", "throws " + error->localizedDescription());
        throw CrossdeckError(error);
    }
    auto number = machine->part<sim::CrossdeckPart>().nextConfigurationNumber();
    machine->journal().record(kFramework, "beginDisplayConfiguration", "", "configuration " + std::to_string(number));
    return std::make_shared<CrossdeckDisplayConfiguration>(_machine, number);
}

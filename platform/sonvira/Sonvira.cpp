#include "platform/sim/Journal.h"
#include "platform/sim/Machine.h"
#include "platform/sonvira/DqOutputContext.h"
#include "platform/sonvira/DqOutputDeviceDiscoverySession.h"
#include "platform/sonvira/SonviraPart.h"

// The screen output frameworks' calls, each acting on the machine's Sonvira part.

namespace {

const sim::RegisterSection<sim::SonviraPart> registration;

constexpr const char* kFramework = "Sonvira";
constexpr const char* kSupersededReason = "A later request replaced this one.";

}  // namespace

std::string DqOutputDevice::description() const { return "DqOutputDevice(id: " + _deviceID + ", name: " + _name + ")"; }

DqOutputDeviceRef DqOutputDevice::sharedLocalDevice() {
    return sim::Machine::shared()->part<sim::SonviraPart>().localDevice();
}

std::shared_ptr<DqOutputContext> DqOutputContext::sharedSystemScreenContext() {
    auto machine = sim::Machine::shared();
    auto guard = machine->lock();
    auto fault = machine->faults().take("sharedSystemScreenContext");
    auto context = fault ? nullptr : machine->part<sim::SonviraPart>().context();
    machine->journal().record(kFramework, "sharedSystemScreenContext", "", context ? "context" : "none");
    return context;
}

DqOutputContext::DqOutputContext(std::weak_ptr<sim::Machine> machine) : _machine(std::move(machine)) {}

DqOutputDeviceRef DqOutputContext::outputDevice() const {
    auto machine = _machine.lock();
    if (!machine) return nullptr;
    auto guard = machine->lock();
    auto& part = machine->part<sim::SonviraPart>();
    const auto& output = part.settings().outputID;
    return output ? part.deviceFor(*output) : nullptr;
}

void DqOutputContext::setOutputDevice(const DqOutputDeviceRef& device, const DqOutputContextOptions*,
                                      Completion completion) {
    auto machine = _machine.lock();
    if (!machine) return;
    std::optional<sim::FaultAnswer> fault;
    std::uint64_t request = 0;
    std::shared_ptr<runtime::Executor> queue;
    {
        auto guard = machine->lock();
        fault = machine->faults().take("setOutputDevice");
        request = machine->part<sim::SonviraPart>().beginRequest();
        machine->journal().record(kFramework, "setOutputDevice", "device=" + (device ? device->deviceID() : "none"),
                                  fault ? "status " + std::to_string(fault->status) : "");
        queue = machine->callbackExecutor();
    }
    auto deviceID = device ? std::optional(device->deviceID()) : std::nullopt;
    queue->enqueue([machine, deviceID, fault, request, completion = std::move(completion)] {
        auto& part = machine->part<sim::SonviraPart>();
        std::int64_t status = DqOutputContextDestinationChangeStatusSucceeded;
        std::optional<std::string> reason;
        sim::SonviraPart::Change change;
        {
            auto guard = machine->lock();
            if (request != part.latestRequest()) {
                status = DqOutputContextDestinationChangeStatusCancelled;
                reason = kSupersededReason;
            } else if (fault) {
                status = fault->status;
                if (status == DqOutputContextDestinationChangeStatusCancelled) reason = fault->errorDescription;
            } else if (!deviceID || !part.deviceFor(*deviceID)) {
                status = DqOutputContextDestinationChangeStatusFailed;
            } else {
                change = part.applyOutput(deviceID);
            }
        }
        if (completion) completion(std::make_shared<const DqOutputContextDestinationChange>(status, reason));
        part.post(change);
    });
}

DqOutputDeviceDiscoverySession::DqOutputDeviceDiscoverySession(std::int64_t deviceFeatures)
    : _machine(sim::Machine::shared()), _deviceFeatures(deviceFeatures) {
    auto machine = _machine.lock();
    machine->journal().record(kFramework, "initWithDeviceFeatures", std::to_string(deviceFeatures), "");
}

void DqOutputDeviceDiscoverySession::setDiscoveryMode(std::int64_t mode) {
    auto machine = _machine.lock();
    if (!machine) return;
    auto guard = machine->lock();
    machine->part<sim::SonviraPart>().discoveryModes().push_back(mode);
    machine->journal().record(kFramework, "setDiscoveryMode", std::to_string(mode), "");
}

std::shared_ptr<const DqAvailableOutputDevices> DqOutputDeviceDiscoverySession::availableOutputDevicesObject() const {
    auto machine = _machine.lock();
    if (!machine) return std::make_shared<const DqAvailableOutputDevices>(std::vector<DqOutputDeviceRef>{},
                                                                          std::vector<DqOutputDeviceRef>{});
    auto guard = machine->lock();
    return machine->part<sim::SonviraPart>().available();
}

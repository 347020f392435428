/*
 * Implements the output-device, system-screen-context and discovery-session calls on top of the
 * machine's SonviraPart. Each call opens a MachineAccess under the "Sonvira" framework name, may
 * take an injected fault, records itself in the journal, and reads or changes the part's state.
 * setOutputDevice numbers its request while holding the access, releases it, and finishes on the
 * machine's callback executor, where only the latest request may change the output. Contexts and
 * discovery sessions hold the machine weakly; once it is gone, their calls do nothing or answer
 * null or empty lists.
 */
#include "platform/sim/Journal.h"
#include "platform/sim/MachineAccess.h"
#include "platform/sonvira/DqOutputContext.h"
#include "platform/sonvira/DqOutputDeviceDiscoverySession.h"
#include "platform/sonvira/SonviraPart.h"

// The screen output frameworks' calls, each acting on the machine's Sonvira part.

namespace {

constexpr const char* kFramework = "Sonvira";
constexpr const char* kSupersededReason = "A later request replaced this one.";

using Access = sim::MachineAccess<sim::SonviraPart>;

}  // namespace

std::string DqOutputDevice::description() const { return "DqOutputDevice(id: " + _deviceID + ", name: " + _name + ")"; }

// The part creates the local device once and hands back that same object on every later call.
DqOutputDeviceRef DqOutputDevice::sharedLocalDevice() {
    return sim::Machine::shared()->part<sim::SonviraPart>().localDevice();
}

// A fault on this call answers none without asking the part. Otherwise the answer is the part's
// context, which is null while the scenario has the screen context switched off; the journal
// records "context" or "none".
std::shared_ptr<DqOutputContext> DqOutputContext::sharedSystemScreenContext() {
    Access access(kFramework);
    auto fault = access.fault("sharedSystemScreenContext");
    auto context = fault ? nullptr : access.part().context();
    access.record("sharedSystemScreenContext", "", context ? "context" : "none");
    return context;
}

DqOutputContext::DqOutputContext(std::weak_ptr<sim::Machine> machine) : _machine(std::move(machine)) {}

DqOutputDeviceRef DqOutputContext::outputDevice() const {
    Access access(kFramework, _machine);
    if (!access) return nullptr;
    auto& part = access.part();
    // A null outputID means the framework cannot tell, so the answer is null. An ID that deviceFor
    // no longer knows also gives null.
    const auto& output = part.settings().outputID;
    return output ? part.deviceFor(*output) : nullptr;
}

// The options argument is not read.
void DqOutputContext::setOutputDevice(const DqOutputDeviceRef& device, const DqOutputContextOptions*,
                                      Completion completion) {
    Access access(kFramework, _machine);
    if (!access) return;
    const auto fault = access.fault("setOutputDevice");
    // The request is numbered under the same access as the fault check. For example, calls A (1)
    // and B (2) made before either block runs: A's block sees latest 2 and is cancelled, and B's
    // block applies the output.
    const std::uint64_t request = access.part().beginRequest();
    access.record("setOutputDevice", "device=" + (device ? device->deviceID() : "none"),
                  fault ? "status " + std::to_string(fault->status) : "");
    auto queue = access.machine()->callbackExecutor();
    // The lock is released before queuing; the queued block takes the machine's lock again itself.
    access.unlock();
    // Only the ID is captured, so the block looks the device up again when it runs.
    auto deviceID = device ? std::optional(device->deviceID()) : std::nullopt;
    queue->enqueue([machine = access.machine(), deviceID, fault, request, completion = std::move(completion)] {
        auto& part = machine->part<sim::SonviraPart>();
        std::int64_t status = DqOutputContextDestinationChangeStatusSucceeded;
        std::optional<std::string> reason;
        sim::SonviraPart::Change change;
        {
            auto guard = machine->lock();
            // The checks run in this order: superseded, then injected fault, then missing or
            // unknown device, and only then the change. Only a cancelled status carries a reason.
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
        // The completion runs outside the lock and before the notifications. An empty Change, left
        // from any failed path, posts nothing.
        if (completion) completion(std::make_shared<const DqOutputContextDestinationChange>(status, reason));
        part.post(change);
    });
}

// The session binds to the shared machine when it is made, and the journal records the features it
// was asked for.
DqOutputDeviceDiscoverySession::DqOutputDeviceDiscoverySession(std::int64_t deviceFeatures)
    : _machine(sim::Machine::shared()), _deviceFeatures(deviceFeatures) {
    Access access(kFramework, _machine);
    if (access) access.record("initWithDeviceFeatures", std::to_string(deviceFeatures), "");
}

void DqOutputDeviceDiscoverySession::setDiscoveryMode(std::int64_t mode) {
    Access access(kFramework, _machine);
    if (!access) return;
    // Every mode is appended in call order, repeats included.
    access.part().discoveryModes().push_back(mode);
    access.record("setDiscoveryMode", std::to_string(mode), "");
}

std::shared_ptr<const DqAvailableOutputDevices> DqOutputDeviceDiscoverySession::availableOutputDevicesObject() const {
    Access access(kFramework, _machine);
    // With the machine gone, both lists are empty.
    if (!access)
        return std::make_shared<const DqAvailableOutputDevices>(std::vector<DqOutputDeviceRef>{},
                                                                std::vector<DqOutputDeviceRef>{});
    return access.part().available();
}

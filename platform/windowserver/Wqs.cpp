/*
 * Answers the Wqs calls from the simulated machine's display world and system state, journalling
 * each under the window-server framework name. Per-display flag reads go through readFlag. The TV
 * policy calls check the connection against the main connection ID. The dynamic-geometry setter
 * changes a display's spec under the machine's lock and then, after releasing it, fires the notify
 * procs. The setter and the policy calls take an injected status first, before any validation.
 */
#include "platform/windowserver/Wqs.h"

#include "platform/sim/JournalText.h"
#include "platform/windowserver/NotifyProcs.h"
#include "platform/windowserver/WindowServerCalls.h"

namespace {

using sim::displayArgument;
using sim::journalled;

// Reads one boolean from the display's spec under the lock. An unknown display answers false and
// is journalled that way, with no status code.
bool readFlag(JvsDirectDisplayID display, const char* call, bool (*read)(const sim::DisplaySpec&)) {
    auto machine = sim::Machine::shared();
    bool value = false;
    {
        auto guard = machine->lock();
        if (const auto* spec = machine->world().find(display)) value = read(*spec);
    }
    machine->journal().record(sim::kWindowServerFramework, call, displayArgument(display), sim::journalText(value));
    return value;
}

JvsError checkConnection(sim::Machine& machine, JvsConnectionID connection) {
    auto guard = machine.lock();
    // Returns 0 on a match, so callers treat any non-zero result as the failure to journal and
    // return.
    return connection == machine.system().windowServer.mainConnectionID ? kJvsErrorSuccess : kJvsErrorInvalidConnection;
}

// The display ID as four little-endian bytes, the payload of the dynamic-geometry notifications:
// display 5 gives {5, 0, 0, 0}, and -1 gives {255, 255, 255, 255}.
std::vector<std::uint8_t> displayPayload(JvsDirectDisplayID display) {
    auto raw = static_cast<std::uint32_t>(display);
    return {static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 8), static_cast<std::uint8_t>(raw >> 16),
            static_cast<std::uint8_t>(raw >> 24)};
}

}  // namespace

bool WqsDisplayIsThermallyLimited(JvsDirectDisplayID display) {
    return readFlag(display, "WqsDisplayIsThermallyLimited", [](const auto& spec) { return spec.isThermallyLimited; });
}

std::int32_t WqsDisplaySupportsDynamicGeometry(JvsDirectDisplayID display) {
    return readFlag(display, "WqsDisplaySupportsDynamicGeometry",
                    [](const auto& spec) { return spec.supportsDynamicGeometry; })
               ? 1
               : 0;
}

bool WqsDisplayIsDynamicGeometryEnabled(JvsDirectDisplayID display) {
    return readFlag(display, "WqsDisplayIsDynamicGeometryEnabled",
                    [](const auto& spec) { return spec.isDynamicGeometryEnabled; });
}

JvsError WqsDisplaySetDynamicGeometryEnabled(JvsDirectDisplayID display, bool enabled) {
    auto machine = sim::Machine::shared();
    auto arguments = displayArgument(display) + ", enabled=" + sim::journalText(enabled);
    JvsError status = sim::injectedStatus(*machine, "WqsDisplaySetDynamicGeometryEnabled", display);
    bool changed = false;
    // Checks run in this order: an unknown display gives IllegalArgument, and a display without
    // dynamic geometry gives InvalidOperation. Setting the value the display already has succeeds
    // without a change.
    if (status == kJvsErrorSuccess) {
        auto guard = machine->lock();
        auto* spec = machine->world().find(display);
        if (spec == nullptr) {
            status = kJvsErrorIllegalArgument;
        } else if (!spec->supportsDynamicGeometry) {
            status = kJvsErrorInvalidOperation;
        } else if (spec->isDynamicGeometryEnabled != enabled) {
            spec->isDynamicGeometryEnabled = enabled;
            changed = true;
        }
    }
    journalled(*machine, "WqsDisplaySetDynamicGeometryEnabled", arguments, status);
    // Notifications go out only on a real change, after the journal entry and after the lock is
    // released; fire takes the machine's lock itself.
    if (changed) {
        auto procs = sim::NotifyProcs::of(*machine);
        procs->fire(*machine, kJvsNotifyDynamicGeometryWillChange, displayPayload(display));
        procs->fire(*machine, kJvsNotifyDynamicGeometryDidChange, displayPayload(display));
    }
    return status;
}

JvsError WqsGetTVConnectDefaultPolicy(JvsConnectionID connection, WqsTVConnectDefaultPolicy* policy) {
    auto machine = sim::Machine::shared();
    auto arguments = "connection=" + std::to_string(connection);
    if (auto status = sim::injectedStatus(*machine, "WqsGetTVConnectDefaultPolicy", std::nullopt))
        return journalled(*machine, "WqsGetTVConnectDefaultPolicy", arguments, status);
    // The order is injected fault, then connection, then the null out-parameter, so a bad
    // connection is reported even when `policy` is null.
    if (auto status = checkConnection(*machine, connection))
        return journalled(*machine, "WqsGetTVConnectDefaultPolicy", arguments, status);
    if (policy == nullptr)
        return journalled(*machine, "WqsGetTVConnectDefaultPolicy", arguments, kJvsErrorIllegalArgument);
    {
        auto guard = machine->lock();
        *policy = machine->system().windowServer.tvConnectPolicy;
    }
    // Success is journalled with the value read, such as "0 policy=4" for extend.
    machine->journal().record(sim::kWindowServerFramework, "WqsGetTVConnectDefaultPolicy", arguments,
                              "0 policy=" + std::to_string(*policy));
    return kJvsErrorSuccess;
}

JvsError WqsSetTVConnectDefaultPolicy(JvsConnectionID connection, WqsTVConnectDefaultPolicy policy) {
    auto machine = sim::Machine::shared();
    auto arguments = "connection=" + std::to_string(connection) + ", policy=" + std::to_string(policy);
    if (auto status = sim::injectedStatus(*machine, "WqsSetTVConnectDefaultPolicy", std::nullopt))
        return journalled(*machine, "WqsSetTVConnectDefaultPolicy", arguments, status);
    if (auto status = checkConnection(*machine, connection))
        return journalled(*machine, "WqsSetTVConnectDefaultPolicy", arguments, status);
    {
        auto guard = machine->lock();
        machine->system().windowServer.tvConnectPolicy = policy;
    }
    return journalled(*machine, "WqsSetTVConnectDefaultPolicy", arguments, kJvsErrorSuccess);
}

// One manager per machine, made on first use through Machine::instance.
std::shared_ptr<WqWindowMirroringManager> WqWindowMirroringManager::shared() {
    return sim::Machine::shared()->instance<WqWindowMirroringManager>(
        [] { return std::make_shared<WqWindowMirroringManager>(); });
}

bool WqWindowMirroringManager::supportWindowMirroring() const {
    auto machine = sim::Machine::shared();
    bool supported;
    {
        auto guard = machine->lock();
        supported = machine->system().windowServer.supportsWindowMirroring;
    }
    machine->journal().record(sim::kWindowServerFramework, "supportWindowMirroring", "", sim::journalText(supported));
    return supported;
}

#pragma once

#include "platform/sim/Machine.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace sim {

// How a framework's platform call starts: it keeps the machine alive, takes the machine's
// lock, and reaches its framework's part, its fault and its journal line through this one
// object. Empty (false) when the framework object's machine has gone; the call then answers
// its fallback. The lock is held until unlock() or the end of the call: release it before
// posting a notification, running a callback or announcing a change.
//
//     sim::MachineAccess<sim::TandelPart> access(kFramework, _machine);
//     if (!access) return {};
//     if (auto fault = access.fault("connectToDevice")) ...
//     access.record("connectToDevice", arguments, result);
template <class Part>
class MachineAccess {
public:
    // A call on the shared machine.
    explicit MachineAccess(const char* framework) : MachineAccess(framework, Machine::shared()) {}
    // A call of an object made for `machine`, which may have gone since.
    MachineAccess(const char* framework, const std::weak_ptr<Machine>& machine)
        : MachineAccess(framework, machine.lock()) {}
    MachineAccess(const char* framework, std::shared_ptr<Machine> machine)
        : _framework(framework), _machine(std::move(machine)) {
        if (_machine) _guard = _machine->lock();
    }

    explicit operator bool() const { return _machine != nullptr; }

    // The machine, for work that runs later and must keep it alive.
    const std::shared_ptr<Machine>& machine() const { return _machine; }
    Part& part() const { return _machine->template part<Part>(); }

    // The fault injected for this call (and subject), if any; a once-fault is used up.
    std::optional<FaultAnswer> fault(const char* call, std::optional<std::int64_t> subject = std::nullopt) const {
        return _machine->faults().take(call, subject);
    }
    // The call's journal line.
    void record(const char* call, std::string arguments, std::string result) const {
        _machine->journal().record(_framework, call, std::move(arguments), std::move(result));
    }

    void unlock() {
        if (_guard.owns_lock()) _guard.unlock();
    }

private:
    const char* _framework;
    std::shared_ptr<Machine> _machine;
    std::unique_lock<std::recursive_mutex> _guard;  // released before the machine
};

}  // namespace sim

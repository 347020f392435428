#pragma once

#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SystemState.h"
#include "platform/windowserver/Jvs.h"

#include <string>

// Shared steps of the window server's calls: journalling under the framework's name and
// the standard status for a display the machine does not know.
namespace sim {

inline constexpr const char* kWindowServerFramework = "WindowServer";

inline std::string displayArgument(JvsDirectDisplayID display) { return "display=" + std::to_string(display); }

inline JvsError journalled(Machine& machine, const char* call, std::string arguments, JvsError status) {
    machine.journal().record(kWindowServerFramework, call, std::move(arguments), std::to_string(status));
    return status;
}

// A status fault for `call` on `subject`, as a status code; 0 when none is injected.
inline JvsError injectedStatus(Machine& machine, const char* call, std::optional<std::int64_t> subject) {
    auto fault = machine.faults().take(call, subject);
    return fault ? static_cast<JvsError>(fault->status) : kJvsErrorSuccess;
}

}  // namespace sim

/*
 * Sudden-termination calls update the machine's process part under the framework name Basilon.
 * Each call bumps its own call counter, moves the shared count by one, and journals the new count.
 */
#include "platform/processinfo/ZqProcessInfo.h"

#include "platform/sim/MachineAccess.h"

namespace sim {

std::unique_ptr<ProcessPart> ProcessPart::fromScenario(const JsonNode& section, Machine&) {
    // The section takes no keys, but a present one is still opened as an object and finished.
    if (section.isPresent()) section.object().finish();
    return std::make_unique<ProcessPart>();
}

}  // namespace sim

ZqProcessInfo& ZqProcessInfo::processInfo() {
    static ZqProcessInfo info;
    return info;
}

void ZqProcessInfo::disableSuddenTermination() {
    sim::MachineAccess<sim::ProcessPart> access("Basilon");
    auto& part = access.part();
    ++part.disableCalls;
    ++part.suddenTerminationDisabled;
    access.record("disableSuddenTermination", "", std::to_string(part.suddenTerminationDisabled));
}

void ZqProcessInfo::enableSuddenTermination() {
    sim::MachineAccess<sim::ProcessPart> access("Basilon");
    auto& part = access.part();
    ++part.enableCalls;
    // The count is not clamped: an enable with no earlier disable takes it from 0 to -1.
    --part.suddenTerminationDisabled;
    access.record("enableSuddenTermination", "", std::to_string(part.suddenTerminationDisabled));
}

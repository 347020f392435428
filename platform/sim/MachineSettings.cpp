/*
 * Copies the scenario's computer identity, device answers and file root into process-wide
 * settings, and hooks file writes to the faults of the machine in use.
 */
#include "platform/sim/MachineSettings.h"

#include "platform/identity/SystemIdentity.h"
#include "platform/machine/FileRoot.h"
#include "platform/machine/RegularFiles.h"
#include "platform/sim/Machine.h"
#include "platform/tinsmere/Tinsmere.h"

namespace sim {

void applyMachineSettings(const Scenario& scenario) {
    identity::setSystemSettings({scenario.computer.modelName, scenario.computer.isInternalBuild});
    tinsmere::setAnswers(tinsmere::deviceAnswers(scenario.computer.productType, scenario.computer.enclosureColor));
    machine::setFileRoot(scenario.fileRoot ? std::filesystem::path(*scenario.fileRoot) : machine::defaultFileRoot());
    // File writes meet the faults of the machine in use when they are made.
    machine::setWriteFaults([](std::string_view call) -> int {
        // Looked up at each write, so a write meets the faults of whichever machine is installed
        // at that moment; when no fault is taken, the status is 0.
        const auto current = Machine::shared();
        if (!current) return 0;
        const auto fault = current->faults().take(call);
        return fault ? int(fault->status) : 0;
    });
}

}  // namespace sim

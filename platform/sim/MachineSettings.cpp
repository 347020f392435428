#include "platform/sim/MachineSettings.h"

#include "platform/identity/SystemIdentity.h"
#include "platform/machine/FileRoot.h"
#include "platform/tinsmere/Tinsmere.h"

namespace sim {

void applyMachineSettings(const Scenario& scenario) {
    identity::setSystemSettings({scenario.computer.modelName, scenario.computer.isInternalBuild});
    tinsmere::setAnswers(tinsmere::deviceAnswers(scenario.computer.productType, scenario.computer.enclosureColor));
    machine::setFileRoot(scenario.fileRoot ? std::filesystem::path(*scenario.fileRoot) : machine::defaultFileRoot());
}

}  // namespace sim

#pragma once

#include "platform/sim/Scenario.h"

namespace sim {

// Hands a scenario's computer identity and file root to the machine-wide services that
// keep their own settings (system identity, device information, the file tree). Called when
// a machine is installed by reset() or install(), not when the default machine is made on
// first use, so that tests of those services keep the settings they chose.
void applyMachineSettings(const Scenario& scenario);

}  // namespace sim

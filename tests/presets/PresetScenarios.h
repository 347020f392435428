#pragma once

#include "platform/sim/Scenario.h"

// The bundled reference-display scenario (scenarios/reference-display.json): display 1 with
// twelve preset slots, display 2 without presets.
sim::Scenario referenceDisplayScenario();

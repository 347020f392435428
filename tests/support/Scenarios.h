#pragma once

#include "platform/sim/Scenario.h"

#include <optional>
#include <string>
#include <vector>

// Scenarios the tests build beside the default one.

using sim::rowOfDisplays;

// A display of `name` at `bounds`; `mirrors` names the source it shows.
sim::DisplaySpec plainDisplay(int displayID, std::optional<std::string> name, JvRect bounds,
                              std::optional<int> mirrors = std::nullopt);
// A scenario with `displays` and no linked devices.
sim::Scenario scenarioOf(std::vector<sim::DisplaySpec> displays);
// The default scenario with a connected tablet whose display has ID 20 (1366 × 1024 points);
// `headWorn` makes it a head-worn device; `spacesSpanDisplays` as the window server reports it.
sim::Scenario tabletScenario(bool headWorn, bool spacesSpanDisplays);

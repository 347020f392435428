#pragma once

#include "platform/plist/Expected.h"
#include "platform/sim/Scenario.h"
#include "platform/sim/ScenarioError.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

// The strict scenario loader. Every key must be known, every value of the right kind and
// range, and references must resolve (a mirror source, a current mode, the menu bar);
// the first defect is reported with the file and the JSON path. Framework sections go to
// the framework's own parser when it is linked in (FrameworkPart.h). Never throws.

// Parses scenario text; `file` names it in errors and becomes the scenario's name.
plist::Expected<Scenario, ScenarioError> parseScenario(std::string_view text, const std::string& file);
// Reads and parses a file; errors name the file by its file name alone.
plist::Expected<Scenario, ScenarioError> loadScenarioFile(const std::filesystem::path& path);
// The checks that cross values (unique IDs, references); also run on scenarios built in
// code when a machine is made from them.
std::optional<ScenarioError> validateScenario(const Scenario& scenario);

}  // namespace sim

#pragma once

#include "platform/plist/Expected.h"
#include "platform/sim/Scenario.h"

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// The folders searched for scenario names: the source tree's scenarios/ (built in at
// compile time), then scenarios/ beside the running program and above it.
std::vector<std::filesystem::path> scenarioFolders(const std::filesystem::path& executable);

// The scenario that `nameOrPath` means: an existing file as given, else NAME or NAME.json
// in the first folder that has it, read with every framework's section registered. The error says what was tried and
// which names exist, or what the loader refused (file, JSON place, reason).
plist::Expected<sim::Scenario, std::string> findScenario(const std::string& nameOrPath,
                                                         const std::vector<std::filesystem::path>& folders);

}  // namespace host

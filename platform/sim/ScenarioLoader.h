#pragma once

#include "platform/plist/Expected.h"
#include "platform/sim/Scenario.h"
#include "platform/sim/ScenarioError.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

// The strict scenario loader. Every key must be known, every value of the right kind and
// range, and references must resolve (a mirror source, a current mode, the menu bar);
// the first defect is reported with the file and the JSON path. Framework sections go to
// the framework's own parser when a machine is made, for the parts registered
// (FrameworkPart.h, sim::registerFrameworkSections). Never throws.
//
// Limits, each refused with the file and place: a file over kMaxScenarioBytes is refused
// before it is read; more than kMaxScenarioDisplays displays at "$.displays"; containers
// nested deeper than kMaxScenarioDepth (ScenarioDocument.h) at the first one too deep.

// 8 MiB: the bundled scenarios are a few kilobytes.
inline constexpr std::uint64_t kMaxScenarioBytes = 8u << 20;
// Far more displays than any machine drives; the display world is sized for a few dozen.
inline constexpr std::size_t kMaxScenarioDisplays = 64;

// Parses scenario text; `file` names it in errors and becomes the scenario's name.
plist::Expected<Scenario, ScenarioError> parseScenario(std::string_view text, const std::string& file);
// Reads and parses a file; errors name the file by its file name alone.
plist::Expected<Scenario, ScenarioError> loadScenarioFile(const std::filesystem::path& path);
// The checks that cross values (unique IDs, references); also run on scenarios built in
// code when a machine is made from them.
std::optional<ScenarioError> validateScenario(const Scenario& scenario);

}  // namespace sim

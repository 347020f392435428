#pragma once

#include "platform/plist/Expected.h"
#include "platform/sim/ScenarioError.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace sim {

// Containers nested deeper than this are refused while the text is read, before anything
// walks or copies the document recursively.
inline constexpr std::size_t kMaxScenarioDepth = 64;

// Parses scenario text into a JSON document. Every failure is a ScenarioError naming `file`
// and the JSON path of the value being read: malformed text (with its line and column), a
// number out of range ("1e400"), nesting deeper than kMaxScenarioDepth. Never throws.
plist::Expected<nlohmann::json, ScenarioError> parseScenarioDocument(std::string_view text, const std::string& file);

}  // namespace sim

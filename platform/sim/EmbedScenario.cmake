# Writes DefaultScenarioText.cpp: scenarios/default.json as the compiled-in scenario text.
# Runs at configure time; editing the file re-runs the configuration.
function(sim_embed_default_scenario source output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} json)
  string(FIND "${json}" ")scenario\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${source} contains the embedding delimiter )scenario\"")
  endif()
  file(CONFIGURE OUTPUT ${output} CONTENT [=[
// Generated from scenarios/default.json; edit that file instead.
#include <string_view>

namespace sim {

extern const std::string_view kDefaultScenarioText;
const std::string_view kDefaultScenarioText = R"scenario(@json@)scenario";

}  // namespace sim
]=] @ONLY)
endfunction()

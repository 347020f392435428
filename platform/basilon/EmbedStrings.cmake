# Writes BundledStrings.cpp: every strings/<name>.json of this folder as a table source.
# Runs at configure time; editing a table re-runs the configuration.
function(basilon_embed_strings output)
  file(GLOB tables CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/strings/*.json)
  list(SORT tables)
  set(entries "")
  foreach(table ${tables})
    get_filename_component(name ${table} NAME_WE)
    file(READ ${table} json)
    string(FIND "${json}" ")strings\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${table} contains the embedding delimiter )strings\"")
    endif()
    string(APPEND entries "    {\"${name}\", R\"strings(${json})strings\"},\n")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT [=[
// Generated from platform/basilon/strings/*.json; edit those files instead.
#include "platform/basilon/BundledStrings.h"

namespace basilon {

std::span<const BundledTableSource> bundledTableSources() {
  static constexpr BundledTableSource kSources[] = {
@entries@  };
  return kSources;
}

}  // namespace basilon
]=] @ONLY)
endfunction()

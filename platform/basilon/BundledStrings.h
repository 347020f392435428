#pragma once

#include <span>
#include <string_view>

namespace basilon {

// The source of one strings table of the main bundle, compiled into the program from
// platform/basilon/strings/<name>.json.
struct BundledTableSource {
    std::string_view name;
    std::string_view json;
};

std::span<const BundledTableSource> bundledTableSources();

}  // namespace basilon

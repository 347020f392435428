#pragma once

#include "platform/basilon/ZqError.h"

#include <string>

namespace displays {

// The textual form of a platform error in log lines: "Error Domain=<domain> Code=<code>
// \"<description>\"", or "nil" for none.
inline std::string errorText(const ZqErrorRef& error) {
    if (!error) return "nil";
    return "Error Domain=" + std::string(error->domain()) + " Code=" + std::to_string(error->code()) + " \"" +
           error->localizedDescription() + "\"";
}

}  // namespace displays

#pragma once

#include "Tapestrel/TapestrelError.h"

#include "platform/UnifiedLog.h"

#include <functional>
#include <optional>
#include <string>

namespace tapestrel {

using MessageStep = std::function<std::optional<std::string>()>;

// Writes one error-level line on `log`: the message (when the step gives one), the error's
// domain and code, and its localized description as private data. The error is bridged and
// the message step run before the level is checked. Any thread.
void logError(const ulog::LogObject& log, const Error& error, const MessageStep& message);
// The same, with the error made by a step.
void logError(const ulog::LogObject& log, const std::function<Error()>& error, const MessageStep& message);

}  // namespace tapestrel

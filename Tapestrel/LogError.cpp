/*
 * Writes error-level lines that join an optional caller message to the bridged error's domain,
 * code and description. The second form builds the error first and then defers to the first.
 */
#include "Tapestrel/LogError.h"

namespace tapestrel {

void logError(const ulog::LogObject& log, const Error& error, const MessageStep& message) {
    const auto bridged = bridgedError(error);
    const std::optional<std::string> text = message ? message() : std::nullopt;
    if (!log.isEnabled(ulog::Level::error)) return;
    if (text) {
        log.error("%{public}s: %{public}s (%ld) %{private}s", *text, bridged->domain(), bridged->code(),
                  bridged->localizedDescription());
    } else {
        log.error("%{public}s (%ld) %{private}s", bridged->domain(), bridged->code(), bridged->localizedDescription());
    }
}

// The error step runs at once, before the level check, not lazily.
void logError(const ulog::LogObject& log, const std::function<Error()>& error, const MessageStep& message) {
    logError(log, error(), message);
}

}  // namespace tapestrel

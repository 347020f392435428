#pragma once

#include <optional>
#include <string>

#include "platform/basilon/ZqError.h"

namespace displays {

// The error value through which a platform error reaches an alert: it answers the alert's
// four texts from the wrapped error object. An immutable value, so any executor may hold
// it; the alerts that show it read it on main.
class DisplaysLocalizedError {
public:
    // A null error object stands for an error that says nothing more than that it failed.
    explicit DisplaysLocalizedError(ZqErrorRef error);

    const ZqErrorRef nsError;

    std::optional<std::string> errorDescription() const;  // always present
    std::optional<std::string> failureReason() const;
    std::optional<std::string> recoverySuggestion() const;
    std::optional<std::string> helpAnchor() const;
};

}  // namespace displays

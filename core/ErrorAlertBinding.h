#pragma once

#include "core/DisplaysLocalizedError.h"

#include "platform/Zentra.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace displays {

// For views of any setting folder: header only, over the toolkit.

// The alert of a failure: the error's description as its title, its recovery suggestion as
// its message, and one button.
inline zentra::AlertSpec errorAlert(const DisplaysLocalizedError& error) {
    zentra::AlertSpec spec;
    spec.title = error.errorDescription().value_or("");
    const std::string suggestion = error.recoverySuggestion().value_or("");
    spec.message = [suggestion] { return zentra::Text(suggestion); };
    return spec;
}

// The alert binding of an error a model holds: the alert shows while `read` gives an error,
// and dismissing it calls `clear`. Main actor.
inline zentra::Binding<std::optional<DisplaysLocalizedError>> errorAlertBinding(
    std::function<std::shared_ptr<const DisplaysLocalizedError>()> read, std::function<void()> clear) {
    return zentra::Binding<std::optional<DisplaysLocalizedError>>(
        [read]() -> std::optional<DisplaysLocalizedError> {
            const auto error = read();
            if (!error) return std::nullopt;
            return *error;
        },
        [clear](std::optional<DisplaysLocalizedError> error) {
            if (!error) clear();
        });
}

}  // namespace displays

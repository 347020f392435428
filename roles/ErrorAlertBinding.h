#pragma once

#include "core/DisplaysLocalizedError.h"

#include "platform/Zentra.h"

#include <functional>
#include <memory>
#include <optional>

namespace displays {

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

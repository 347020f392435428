#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/SourceLocation.h"

namespace displays {

// One registration with the system notification service: either a delivery registration
// whose callback runs on the default-priority global queue once per post, or a polling
// registration whose owner reads the name's 64-bit state through check(). Owned by the
// model that registers (the tablet display module); check() and cancel() run on the
// owner's actor, the callback on the global queue, and the owner hops itself.
//
// The callback is held in shared state that each delivery keeps alive, so a delivery that
// is already running when the object goes away finishes safely; cancelling stops every
// delivery that has not started.
class DispatchNotification {
public:
    using Callback = std::function<void()>;

    explicit DispatchNotification(std::string name, Callback callback = {});
    ~DispatchNotification();
    DispatchNotification(const DispatchNotification&) = delete;
    DispatchNotification& operator=(const DispatchNotification&) = delete;

    // state
    const std::string& notifName() const { return _notifName; }
    std::int32_t token() const { return _token; }

    // actions
    // The name's current state, or 0 while unregistered (token -1).
    std::uint64_t check();
    // Ends the registration; the token keeps its value.
    void cancel();

private:
    std::string _notifName;
    std::int32_t _token = -1;
    std::shared_ptr<const Callback> _callback;
};

// Logs a failing status of the notification service at error level, naming the caller's
// file, line and function in the message; a status of 0 logs nothing.
void logIfError(std::uint32_t status, std::string_view function,
                runtime::SourceLocation where = runtime::SourceLocation::current());

}  // namespace displays

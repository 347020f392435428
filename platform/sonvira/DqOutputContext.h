#pragma once

#include "platform/sonvira/DqOutputDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sim {
class Machine;
}

// Statuses of a destination change.
inline constexpr std::int64_t DqOutputContextDestinationChangeStatusSucceeded = 2;
inline constexpr std::int64_t DqOutputContextDestinationChangeStatusFailed = 3;
inline constexpr std::int64_t DqOutputContextDestinationChangeStatusCancelled = 4;

// The outcome of one setOutputDevice() request. Immutable; handed to the completion.
class DqOutputContextDestinationChange {
public:
    DqOutputContextDestinationChange(std::int64_t status, std::optional<std::string> cancellationReason)
        : _status(status), _cancellationReason(std::move(cancellationReason)) {}

    std::int64_t status() const { return _status; }
    const std::optional<std::string>& cancellationReason() const { return _cancellationReason; }

private:
    std::int64_t _status;
    std::optional<std::string> _cancellationReason;
};

using DqOutputContextDestinationChangeRef = std::shared_ptr<const DqOutputContextDestinationChange>;

// Options of a destination change; the system screen takes none.
struct DqOutputContextOptions {};

// Where the system screen is shown: the computer itself or a streaming receiver. One per
// machine, absent on a machine without screen streaming. Callable from any executor.
class DqOutputContext {
public:
    // None when the machine has no system screen output context.
    static std::shared_ptr<DqOutputContext> sharedSystemScreenContext();
    explicit DqOutputContext(std::weak_ptr<sim::Machine> machine);

    // The device the screen is sent to now; none when the framework cannot tell.
    DqOutputDeviceRef outputDevice() const;

    // Asks for the screen to go to `device`. The request completes later: the output device
    // changes, then the completion runs on the machine's framework queue (unless set to
    // deliver elsewhere), then DqOutputContextOutputDeviceDidChangeNotification follows on
    // main. A later request cancels one that has not completed yet (status 4).
    using Completion = std::function<void(DqOutputContextDestinationChangeRef change)>;
    void setOutputDevice(const DqOutputDeviceRef& device, const DqOutputContextOptions* options, Completion completion);

private:
    std::weak_ptr<sim::Machine> _machine;
};

#pragma once

#include "platform/sonvira/DqOutputDevice.h"

#include <cstdint>
#include <memory>

namespace sim {
class Machine;
}

// Looks for streaming receivers near the computer. Made and owned by its user; callable from
// any executor. The machine records every discovery mode it is set to.
class DqOutputDeviceDiscoverySession {
public:
    // Device features 2: receivers that can show the screen.
    explicit DqOutputDeviceDiscoverySession(std::int64_t deviceFeatures);

    // 1: presence only (cheap), 2: detailed.
    void setDiscoveryMode(std::int64_t mode);
    // The receivers found so far; a snapshot.
    std::shared_ptr<const DqAvailableOutputDevices> availableOutputDevicesObject() const;

private:
    std::weak_ptr<sim::Machine> _machine;
    std::int64_t _deviceFeatures;
};

#pragma once

#include "platform/basilon/ZqError.h"
#include "platform/tandel/TandelDevice.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {
class Machine;
}

// The tablet display manager: the tablets that can serve as displays, the ones in use, and
// connecting and disconnecting them. One per machine, made by the machine's Tandel part
// (sharedManager() follows a machine reset). Callable from any executor. A connected tablet
// adds its display to the display-panel model.
class TandelDisplayManager {
public:
    static std::shared_ptr<TandelDisplayManager> sharedManager();
    explicit TandelDisplayManager(std::weak_ptr<sim::Machine> machine);

    // Tablets, in the framework's order.
    std::vector<TandelDeviceRef> devices() const;
    std::vector<TandelDeviceRef> connectedDevices() const;
    // None for a tablet the framework does not know.
    TandelDeviceConfigRef configForDevice(const TandelDevice& device) const;

    // The completion gets no error on success (also when nothing had to change), on the
    // machine's framework queue unless it is set to deliver elsewhere. The tablet and its
    // display change first; the completion runs; then the menu controller's notification
    // and the display-panel model's hardware-change and reconfigure notifications follow on
    // main.
    using Completion = std::function<void(ZqErrorRef error)>;
    void connectToDevice(const TandelDevice& device, Completion completion);
    void disconnectFromDevice(const TandelDevice& device, Completion completion);

    // Tells the tablet agent that these preference keys changed; posts
    // TandelDisplayManagerPreferencesChangedNotification on main.
    void preferencesChanged(const std::vector<std::string>& keys);

private:
    void changeConnection(const TandelDevice& device, bool connect, Completion completion);

    std::weak_ptr<sim::Machine> _machine;
};

// The tablet menu's controller; the pane holds it for its menu-items notification. One per
// machine.
class TandelDisplayMenuController {
public:
    static std::shared_ptr<TandelDisplayMenuController> sharedController();
};

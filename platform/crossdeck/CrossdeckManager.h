#pragma once

#include "platform/basilon/ZqError.h"
#include "platform/crossdeck/CrossdeckDevice.h"
#include "platform/crossdeck/CrossdeckDisplayConfiguration.h"
#include "platform/observation/ObservableObject.h"

#include <functional>
#include <memory>
#include <vector>

namespace sim {
class Machine;
}

// The linked-device manager: the nearby devices that can share this computer's keyboard
// and pointer, the connections to them, the arrangement of their displays and the feature's
// two switches. One per machine, made by the machine's Crossdeck part (shared() follows a
// machine reset). Callable from any executor; every change of devices, connections or
// settings is announced through objectWillChange before it happens.
class CrossdeckManager : public confluxa::ObservableObject {
public:
    static std::shared_ptr<CrossdeckManager> shared();
    // Made by the machine's Crossdeck part; a manager whose machine is gone answers empty.
    explicit CrossdeckManager(std::weak_ptr<sim::Machine> machine);

    // Devices, in the framework's order.
    std::vector<CrossdeckDeviceRef> connectedDevices() const;
    std::vector<CrossdeckDeviceRef> availableDevices() const;

    // Settings.
    bool enabled() const;
    void setEnabled(bool enabled);
    bool automaticallyReconnect() const;
    void setAutomaticallyReconnect(bool automaticallyReconnect);

    // Connections. The completion gets no error on success (also when nothing had to
    // change) and runs on main unless the machine is set to deliver it elsewhere; the
    // connection changes, announced, just before it runs.
    using Completion = std::function<void(ZqErrorRef error)>;
    void connect(const CrossdeckDevice& device, Completion completion);
    void disconnect(const CrossdeckDevice& device, Completion completion);

    // Arrangement: a configuration that stages display origins until commit() or cancel().
    // Throws CrossdeckError when the framework cannot open one.
    std::shared_ptr<CrossdeckDisplayConfiguration> beginDisplayConfiguration();

private:
    void changeConnection(const CrossdeckDevice& device, bool connect, Completion completion);

    std::weak_ptr<sim::Machine> _machine;
};

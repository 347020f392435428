#pragma once

#include <memory>

class DqOutputDeviceDiscoverySession;

namespace displays {

// The shared model of the add-display menu (stand-in until the roles subsystem lands: it
// keeps the device-discovery session and switches its mode, and lists nothing yet). Made on
// first use, dropped at a runtime reset; main actor only.
class AddDisplayMenuViewModel {
public:
    static std::shared_ptr<AddDisplayMenuViewModel> shared();

    // The discovery session, made in presence mode and never replaced.
    const std::shared_ptr<DqOutputDeviceDiscoverySession>& avSession() const { return _avSession; }
    void enableDiscovery();
    void disableDiscovery();

    AddDisplayMenuViewModel();

private:
    std::shared_ptr<DqOutputDeviceDiscoverySession> _avSession;
};

}  // namespace displays

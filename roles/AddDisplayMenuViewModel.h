#pragma once

#include "core/DisplaysLocalizedError.h"

#include "platform/Notara.h"
#include "platform/Runtime.h"
#include "platform/sonvira/DqOutputDevice.h"
#include "platform/tandel/TandelDevice.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DqOutputContext;
class DqOutputDeviceDiscoverySession;
class TandelDisplayMenuController;

namespace displays {

// One entry of the add-display menu: a streaming receiver or a tablet. The entry with both
// fields empty stands for no device (the initial selection). Equal when both fields are
// empty or equal by platform object equality.
struct OutputDevice {
    DqOutputDeviceRef beamora;
    TandelDeviceRef tandel;

    bool hasDevice() const { return beamora || tandel; }
    // The device's name as the menu shows it; empty for no device.
    std::string name() const;
    // "OutputDevice(beamora: …, tandel: …)", for logs.
    std::string description() const;
    friend bool operator==(const OutputDevice& a, const OutputDevice& b);
};

// The model of the add-display menu: the receivers and tablets the platform offers now, the
// one the screen goes to, and connecting or disconnecting when the user picks one. One
// shared instance, made on first use and dropped at a runtime reset; it follows the output
// context's, the discovery session's and the tablet menu's notifications. Main actor only.
class AddDisplayMenuViewModel : public notara::Observable,
                                public std::enable_shared_from_this<AddDisplayMenuViewModel> {
public:
    static std::shared_ptr<AddDisplayMenuViewModel> shared();
    AddDisplayMenuViewModel();
    ~AddDisplayMenuViewModel();

    const std::shared_ptr<DqOutputContext>& dqContext() const { return _dqContext; }
    // The discovery session, made in presence mode and never replaced.
    const std::shared_ptr<DqOutputDeviceDiscoverySession>& dqSession() const { return _dqSession; }

    // Receivers first (recently used, then the others), then every tablet.
    const std::vector<OutputDevice>& deviceList() const { return _deviceList.get(); }
    // The device in use. Writing another entry leaves the current device and connects the
    // new one; writing the current entry again leaves it.
    const OutputDevice& selectedDevice() const;
    void setSelectedDevice(const OutputDevice& device);
    // The failure the menu's alert shows (a tablet connection or disconnection, a linked-device
    // change).
    std::shared_ptr<const DisplaysLocalizedError> errorInAlert() const { return _errorInAlert.get(); }
    void setErrorInAlert(std::shared_ptr<const DisplaysLocalizedError> error) { _errorInAlert.set(std::move(error)); }

    // Rebuilds the list and the selection from the platform; connects nothing.
    void updateDeviceList();
    // The discovered receivers without the computer itself.
    std::vector<DqOutputDeviceRef> availableOutputDevices() const;
    // The first discovered receiver named exactly `name`, or null.
    DqOutputDeviceRef outputDevice(std::string_view name) const;
    // Sends the screen to `device` (the local device sends it back to the computer).
    void connectBeamoraDevice(const DqOutputDeviceRef& device);
    void connectTandelDevice(const TandelDeviceRef& device);
    void disconnectTandelDevice(const TandelDeviceRef& device);
    void disconnect(const OutputDevice& device);

    void enableDiscovery();
    void disableDiscovery();

    std::size_t notificationTaskCount() const { return _notificationTasks.size(); }

private:
    void start();

    std::shared_ptr<DqOutputContext> _dqContext;
    std::shared_ptr<DqOutputDeviceDiscoverySession> _dqSession;
    std::shared_ptr<TandelDisplayMenuController> _tandelController;
    notara::Observed<OutputDevice> _selectedDevice{*this, "_selectedDevice"};
    notara::Observed<std::shared_ptr<const DisplaysLocalizedError>, notara::NeverEqual> _errorInAlert{*this,
                                                                                                      "errorInAlert"};
    std::vector<runtime::Task<>> _notificationTasks;
    notara::Observed<std::vector<OutputDevice>> _deviceList{*this, "deviceList"};
};

}  // namespace displays

/*
 * Removes simulated devices from the linked-device manager's lists. Finds a linked device or a
 * tablet by UUID with a linear scan, returning the first match or null.
 */
#include "core/DeviceLookups.h"

#include "platform/Crossdeck.h"
#include "platform/Tandel.h"

#include <algorithm>

namespace displays {

namespace {

std::vector<std::shared_ptr<const CrossdeckDevice>> withoutSimulators(
    std::vector<std::shared_ptr<const CrossdeckDevice>> devices) {
    // erase_if keeps the remaining devices in their original order. A device counts as simulated
    // by its model.
    std::erase_if(devices,
                  [](const auto& device) { return CrossdeckDevice::DeviceType::isSimulator(device->model()); });
    return devices;
}

}  // namespace

std::vector<std::shared_ptr<const CrossdeckDevice>> connectedRealDevices(const CrossdeckManager& manager) {
    return withoutSimulators(manager.connectedDevices());
}

std::vector<std::shared_ptr<const CrossdeckDevice>> availableRealDevices(const CrossdeckManager& manager) {
    return withoutSimulators(manager.availableDevices());
}

std::shared_ptr<const CrossdeckDevice> crossdeckDevice(const CrossdeckManager& manager, const ZqUUID& id) {
    // Scans the unfiltered available list, so a simulated device can also match. The comparison
    // uses the UUID inside the device's ID.
    for (auto& device : manager.availableDevices()) {
        if (device->id().uuid() == id) return device;
    }
    return nullptr;
}

std::shared_ptr<const TandelDevice> tandelDevice(const TandelDisplayManager& manager, const ZqUUID& id) {
    for (auto& device : manager.devices()) {
        if (device->identifier() == id) return device;
    }
    return nullptr;
}

}  // namespace displays

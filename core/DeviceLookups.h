#pragma once

#include <memory>
#include <vector>

class CrossdeckManager;
class CrossdeckDevice;
class TandelDisplayManager;
class TandelDevice;
class ZqUUID;

// Look-ups over the linked-device and tablet managers that the pane uses everywhere: the
// device lists without simulated devices and devices by UUID. Pure reads of the managers'
// current lists; callable on any executor.
namespace displays {

// The manager's connected (available) devices, in order, without simulated devices.
std::vector<std::shared_ptr<const CrossdeckDevice>> connectedRealDevices(const CrossdeckManager& manager);
std::vector<std::shared_ptr<const CrossdeckDevice>> availableRealDevices(const CrossdeckManager& manager);
// The first available device (simulated ones included) whose ID reads as `id`; null if none.
std::shared_ptr<const CrossdeckDevice> crossdeckDevice(const CrossdeckManager& manager, const ZqUUID& id);
// The first tablet whose identifier is `id`; null if none.
std::shared_ptr<const TandelDevice> tandelDevice(const TandelDisplayManager& manager, const ZqUUID& id);

}  // namespace displays

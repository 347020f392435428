#pragma once

#include "roles/AddDisplayMenuViewModel.h"

#include "platform/Zentra.h"
#include "platform/crossdeck/CrossdeckDevice.h"

#include <memory>
#include <vector>

class CrossdeckManager;

namespace displays {

// The linked devices as the menu lists them: by display name under the locale-aware
// comparison, the smaller ID first between names that compare the same.
std::vector<CrossdeckDeviceRef> sortedLinkedDevices(std::vector<CrossdeckDeviceRef> devices);
// The menu shows only when it has something to list.
inline bool showsAddDisplayMenu(bool hasOutputDevices, bool hasLinkedDevices) {
    return hasOutputDevices || hasLinkedDevices;
}

// The "plus" pull-down menu at the trailing end of the display page's bottom bar: linking the
// keyboard and pointer with nearby devices, and sending the screen to a receiver or a tablet.
// Failures of either show in one alert that belongs to the whole menu. A view value; main actor.
struct AddDisplayMenuView {
    std::shared_ptr<CrossdeckManager> crossdeck;
    std::shared_ptr<AddDisplayMenuViewModel> model;
    zentra::View body() const;
};

}  // namespace displays

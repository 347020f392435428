#pragma once

#include "core/Forward.h"
#include "roles/DisplayModePicker.h"
#include "roles/RoleMenu.h"

#include "platform/Zentra.h"

#include <memory>
#include <optional>

namespace displays {

// Whether a display is shown through a remote device: streamed, a tablet, a linked device's
// display, or a mirror of a streamed or tablet display.
bool isRemoteDisplay(Display& display);
// The linked keyboard-and-pointer device that is the same device as a local tablet display
// (by the tablet's identifier) or a streamed display (by the receiver's name).
std::optional<ZqUUID> linkedDeviceID(const Display& display);
// The role menu's facts for the picker's display, read from the manager, the linked-device
// and tablet managers and the add-display menu's receivers now.
RoleMenuFacts roleMenuFacts(const DisplayModePicker& model, const DisplaysManager& manager);

// The "Use as" picker of one display: its items are the roles the display can take and the
// actions that change its role; choosing one writes the model's displayMode. A failed remote
// change shows as an alert. A view value; main actor.
struct PickerView {
    std::shared_ptr<DisplayModePicker> model;
    std::shared_ptr<DisplaysManager> displaysManager;
    zentra::View body() const;
};

// The role menu and, for a member of a mirror set, the "Optimize for" picker; nothing while
// the manager lists fewer than two displays. A view value; main actor.
struct DisplayModePickerView {
    std::shared_ptr<DisplayModePicker> model;
    zentra::View body() const;
};

}  // namespace displays

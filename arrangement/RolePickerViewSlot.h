#pragma once

#include "core/Forward.h"

#include "platform/Zentra.h"

#include <functional>

// The place a display tile's menu keeps for the role pickers of the display and of the
// other members of its mirror set. The pane fills it once at start-up (shell/PaneMakers.cpp)
// with the maker of the roles folder's picker; until then the place shows nothing. Main
// actor.
namespace displays {

// Makes a role picker for `display`, made afresh from the display's state as it is now;
// `needsHeader` names the display above its choices, as a mirror set's members need.
using RolePickerViewMaker = std::function<zentra::View(const DisplayRef& display, bool needsHeader)>;

// Registering again replaces the maker.
void registerRolePickerViewMaker(RolePickerViewMaker maker);
bool hasRolePickerViewMaker();
// The picker for `display`, or an empty view without a maker or a display.
zentra::View rolePickerView(const DisplayRef& display, bool needsHeader);

}  // namespace displays

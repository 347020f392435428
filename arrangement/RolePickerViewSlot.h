#pragma once

#include "core/Forward.h"

#include "platform/zentra/core/ViewSlot.h"

// The place a display tile's menu keeps for the role pickers of the display and of the
// other members of its mirror set. The pane fills it once at start-up (shell/PaneMakers.cpp)
// with the maker of the roles folder's picker, made afresh from the display's state as it is
// now; `needsHeader` names the display above its choices, as a mirror set's members need.
// Until then the place shows nothing. Main actor.
namespace displays {

struct RolePickerViewSlotTag;
using RolePickerViewSlot = zentra::ViewSlot<RolePickerViewSlotTag, DisplayRef, bool>;

}  // namespace displays

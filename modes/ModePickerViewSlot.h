#pragma once

#include "core/Forward.h"

#include "platform/zentra/core/ViewSlot.h"

// The place the resolution section keeps for the "Use as" row of a display that has a role
// to choose. The pane fills it once at start-up (shell/PaneMakers.cpp) with the maker of the
// roles folder's view, for the display's module of kind modePicker (which the maker checks);
// until then, or for a module its maker does not take, the place shows nothing. Main actor.
namespace displays {

struct ModePickerViewSlotTag;
using ModePickerViewSlot = zentra::ViewSlot<ModePickerViewSlotTag, DisplayModuleRef>;

}  // namespace displays

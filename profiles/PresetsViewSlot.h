#pragma once

#include "core/Forward.h"

#include "platform/zentra/core/ViewSlot.h"

// The place the profile section keeps for the preset rows of a display with presets. The
// preset store's folder fills it once at start-up with the maker of its view, for the
// display's module of kind presets (which the maker checks); until then, or for a module its
// maker does not take, the place shows nothing. Main actor.
namespace displays {

struct PresetsViewSlotTag;
using PresetsViewSlot = zentra::ViewSlot<PresetsViewSlotTag, DisplayModuleRef>;

}  // namespace displays

#pragma once

#include "platform/basilon/ZqError.h"
#include "platform/runtime/Slot.h"

// The place a display tile's menu keeps for a failure that comes back after the menu has
// closed (a tablet that stays connected after "Disconnect"). The pane fills it once at
// start-up (shell/PaneMakers.cpp) with the alert that shows the failures of tablet
// connections; until then such a failure is only logged. Main actor.
namespace displays {

struct TileMenuFailureSlotTag;
using TileMenuFailureSlot = runtime::Slot<TileMenuFailureSlotTag, void, ZqErrorRef>;

}  // namespace displays

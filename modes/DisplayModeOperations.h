#pragma once

#include "core/Forward.h"
#include "core/ModuleType.h"
#include "modes/ModeRules.h"

#include "platform/Morvane.h"
#include "platform/Runtime.h"

#include <chrono>
#include <string>
#include <vector>

// The display-mode operations on one display: its modes of a resolution, the modes that
// share a mode's resolution, the low-resolution test and the switch itself. Main actor.
namespace displays {

// How long a display may take to show a mode or rotation it was given (a slow TV or monitor
// takes several seconds); until then the page shows the choice. A change not shown by then
// did not happen: the page shows what the display has, and nothing waits for confirmation.
inline constexpr runtime::Duration kSettingTakeUpTime = std::chrono::seconds(6);

// The display's modes of a resolution text in the platform's order; empty (with an error
// line) when the platform has none.
std::vector<XwDisplayModeRef> displayModes(const Display& display, const std::string& resolution);
// The modes sharing `mode`'s resolution; `mode` itself is appended when the platform left it out.
std::vector<XwDisplayModeRef> displayModesMatchingResolution(const Display& display, const XwDisplayModeRef& mode);
// Whether `mode` is under 1024 x 720 for the display's present rotation.
bool isLowResolutionMode(const Display& display, const XwDisplayMode& mode);
// Switches the display to `mode` on the window-server actor, unless it shows that mode
// already; answers whether it found the mode already shown. With `evenIfShown` (a switch
// to another mode may still be on its way) the mode is sent all the same, so that it is the
// last the window server carries out. Both must outlive the call (the caller's task holds
// them).
runtime::Async<bool> applyDisplayMode(const DisplayRef& display, const XwDisplayModeRef& mode,
                                      bool evenIfShown = false);

// The facts the mode rules read of a platform mode.
ModeFacts modeFacts(const XwDisplayMode& mode);

// Drops what waits for confirmation of one setting of this display while the alert is not up
// yet: the display already showed the change, so no reconfiguration will ask for it.
void dropUnneededConfirmation(DisplayID displayID, ModuleType setting);

}  // namespace displays

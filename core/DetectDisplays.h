#pragma once

namespace displays {

// Re-scans the display bus: asks the driver of each active display (at most the first 15
// the window server lists) to probe for displays. Returns once every probe has been
// requested and reports nothing; failures skip the display or end the scan. Called on main
// by the "Detect Displays" button; runs on the caller's thread.
void DetectDisplays();

}  // namespace displays

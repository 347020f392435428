#pragma once

#include "arrangement/ItemProxies.h"
#include "core/Forward.h"

#include <string>
#include <vector>

namespace displays {

// What a display's tile says and offers: its one or two text lines (the first is its
// accessibility label and the popover's first line), whether the popover line carries the
// streaming symbol, and the "Disconnect" item of its menu. Main actor.
std::vector<std::string> labelLines(const DisplayItemProxy& proxy);
bool usesIconPrefix(const Display& display);
// What the tile is called for accessibility: its display's own name (a display of this
// computer is never called by the computer's name), for a tablet's or a linked device's
// display the tile's lines, and for the source of a mirror set its mirror count after it.
std::string tileAccessibilityLabel(const DisplayItemProxy& proxy);
// The mirror-count line: the count followed by " Mirror" for one, " Mirrors" otherwise.
std::string mirrorCountLine(std::int64_t count);

// Whether the "Disconnect" item is hidden for the display.
bool hidesDisconnect(const DisplayRef& display);
// The display "Disconnect" acts on: the display itself when it is a tablet's, streamed or a
// linked device's; for a local display, the first tablet or streamed member of its mirror
// set; none otherwise.
DisplayRef disconnectTarget(const DisplayRef& display);
// Disconnects the target's tablet, stops its streaming or disconnects its linked device.
// Failures are logged; a tablet's also goes to TileMenuFailureSlot, to be shown.
void disconnect(const DisplayRef& display);
// Takes the display out of its mirror set.
void stopMirroring(const DisplayRef& display);

}  // namespace displays

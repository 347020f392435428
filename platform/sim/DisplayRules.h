#pragma once

#include "platform/lattica/Geometry.h"
#include "platform/sim/Scenario.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// Pure rules of the display world: who carries the menu bar, what a mirror set holds, and
// how arrangements and mirror sets change. Inputs by value or const reference; no machine,
// no lock, no notifications.
namespace sim {

using Displays = std::vector<DisplaySpec>;

// The display at the global origin (0, 0). Mirrors share their source's origin, so among
// several there the mirror source wins, else the first in model order.
std::optional<std::int32_t> menuBarDisplay(const Displays& displays);

// The source of a display's mirror set: the display it mirrors, or itself when others
// mirror it; none outside any set.
std::optional<std::int32_t> mirrorSource(const Displays& displays, std::int32_t displayID);
// The same for a display of `displays` found already (a mirror answers without a search).
std::optional<std::int32_t> mirrorSource(const Displays& displays, const DisplaySpec& display);
// The set of a display: its source first, then the members in model order. Empty outside
// any set.
std::vector<std::int32_t> mirrorSet(const Displays& displays, std::int32_t displayID);
bool isAnyDisplayMirrored(const Displays& displays);

// The display at the right of the arrangement's right edge, top-aligned with the origin:
// where a display that leaves a mirror set, or a new display that would overlap, goes.
JvPoint placeAtRightEdge(const Displays& displays, std::int32_t excludedID);

// Mirror-set edits. Each answers the new displays; IDs the world does not know are left
// out. The first ID of `ids` becomes the source; every other one mirrors it at its origin,
// and displays that mirrored a member now mirror the new source.
Displays withMirrorSet(Displays displays, const std::vector<std::int32_t>& ids);
// Makes the display the source of its set (unchanged outside a set).
Displays withMirrorSource(Displays displays, std::int32_t displayID);
// A source ends its whole set; a member leaves alone. Those who leave go to the right edge.
Displays withoutMirroring(Displays displays, std::int32_t displayID);

// Applies staged origins (display ID to origin), then keeps the global space anchored on the
// display that carried the menu bar when no display is left at (0, 0), and moves mirrors to
// their sources' origins.
Displays withOrigins(Displays displays, const std::map<std::int32_t, JvPoint>& origins);

// A new display joins at the end of the model's order; it moves to the right edge when its
// bounds would overlap a display it does not mirror.
Displays withDisplay(Displays displays, DisplaySpec display);
// A display leaves. Its mirrors form a set of their own under the first of them; when it
// carried the menu bar, the first remaining display is moved to (0, 0) with all others.
Displays withoutDisplay(Displays displays, std::int32_t displayID);

// Switches the current mode; the bounds take the mode's size. Unchanged for an unknown mode.
Displays withMode(Displays displays, std::int32_t displayID, std::int32_t modeNumber);
// Rotates a display: a quarter turn swaps every mode's width and height and the bounds'.
Displays withOrientation(Displays displays, std::int32_t displayID, std::int32_t orientation);

}  // namespace sim

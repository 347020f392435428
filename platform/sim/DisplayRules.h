#pragma once

#include "platform/lattica/Geometry.h"
#include "platform/sim/Scenario.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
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

// Against the right edge of the display that reaches farthest right, top-aligned with it (of
// several, the one whose top lies nearest the menu bar's): where a display that leaves a
// mirror set, or a new display that would overlap, goes. It touches that display, whatever
// the shape of the arrangement.
JvPoint placeAtRightEdge(const Displays& displays, std::int32_t excludedID);

// Mirror-set edits. Each answers the new displays; IDs the world does not know are left
// out. The first ID of `ids` becomes the source; every other one mirrors it at its origin,
// and displays that mirrored a member now mirror the new source.
Displays withMirrorSet(Displays displays, const std::vector<std::int32_t>& ids);
// Makes the display the source of its set (unchanged outside a set).
Displays withMirrorSource(Displays displays, std::int32_t displayID);
// A source ends its whole set; a member leaves alone. Those who leave go to the right edge.
Displays withoutMirroring(Displays displays, std::int32_t displayID);

// Puts every mirror on its source's origin, as the window server shows a mirror set in one
// place, and keeps a display at (0, 0) when one was there.
Displays withMirrorsOnSources(Displays displays);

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

// A display that another framework keeps in the same global space, such as a linked
// device's display: `group` names the device, whose displays move as one piece.
struct NeighbourDisplay {
    std::uint64_t group = 0;
    std::uint64_t id = 0;
    JvRect bounds{};
    bool operator==(const NeighbourDisplay&) const = default;
};

// Everything that occupies the global space: this machine's displays and the neighbours.
struct Arrangement {
    Displays displays;
    std::vector<NeighbourDisplay> neighbours;
    bool operator==(const Arrangement&) const = default;
};

// Whether two rectangles share area (touching edges do not).
bool overlap(const JvRect& a, const JvRect& b);
// Whether two rectangles share a piece of edge of positive length (a corner is not enough).
bool shareEdge(const JvRect& a, const JvRect& b);
// The pairs of things that overlap: two displays that do not share a mirror set, a display
// and a neighbour, or two neighbours of different groups. Empty for a sound arrangement.
std::vector<std::pair<std::string, std::string>> overlaps(const Arrangement& arrangement);

// The things that are not joined to the display with the menu bar (or, without one, to the
// first display) through a chain of shared edges: a display with its mirrors, or a neighbour
// group, named as overlaps() names them. Empty for an arrangement in one piece.
std::vector<std::string> strays(const Arrangement& arrangement);
// The mirrors that do not sit on their source, as "display N".
std::vector<std::string> mirrorsOffSource(const Displays& displays);

// Keeps an arrangement sound after a change from `before`, as the window server does:
// - a display that changed size grows or shrinks away from the display with the menu bar
//   (its edges nearest to it stay); a change of its width moves, by the change, what lies
//   in its row (their vertical extents overlap its own) flush beyond its far edge, and each
//   display flush beyond one of those; a change of its height does the same in its column.
//   A growing display pushes them; a shrinking one pulls them along as far as they can go
//   without covering another display, so a row or column stays closed and in order, and
//   choosing the old size again gives the old arrangement back;
// - the display that carried the menu bar stays at (0, 0);
// - whatever still overlaps is pushed clear along the shorter way, by just enough to touch:
//   the display with the menu bar never moves, displays that changed push those that did
//   not, this machine's displays push neighbours, and a display that is new gives way to
//   everything, so a plugged display lands clear of every display, neighbours included;
// - the arrangement is made one piece: a display or group that touches the rest nowhere, or
//   only at a corner, moves by the shortest step that gives it a shared edge with the piece
//   that holds the menu bar, without covering anything; the display with the menu bar
//   never moves.
// Mirrors stay on their sources. Pure.
Arrangement settled(const Displays& before, Arrangement after);

// Switches the current mode; the bounds take the mode's size. Unchanged for an unknown mode.
Displays withMode(Displays displays, std::int32_t displayID, std::int32_t modeNumber);
// Rotates a display: a quarter turn swaps every mode's width and height and the bounds'.
Displays withOrientation(Displays displays, std::int32_t displayID, std::int32_t orientation);

}  // namespace sim

/*
 * Declares, in the rules_reference namespace, a second set of display-arrangement rules that tests
 * hold the current rules against. The queries read a sim::Displays or sim::Arrangement and answer
 * a display ID, a list or a flag. The with and without functions take the displays by value and
 * return the changed copy, so a caller's own collection is left as it was and calls can be
 * chained.
 */
#pragma once

#include "platform/sim/DisplayRules.h"

// The arrangement rules as they were before they were made to scale, under the same names
// (RulesReference.cpp): what the current rules must answer, input for input.
namespace rules_reference {

std::optional<std::int32_t> menuBarDisplay(const sim::Displays& displays);
std::optional<std::int32_t> mirrorSource(const sim::Displays& displays, std::int32_t displayID);
// An overload that takes the display itself rather than its ID.
std::optional<std::int32_t> mirrorSource(const sim::Displays& displays, const sim::DisplaySpec& display);
std::vector<std::int32_t> mirrorSet(const sim::Displays& displays, std::int32_t displayID);
bool isAnyDisplayMirrored(const sim::Displays& displays);
JvPoint placeAtRightEdge(const sim::Displays& displays, std::int32_t excludedID);
sim::Displays withMirrorSet(sim::Displays displays, const std::vector<std::int32_t>& ids);
sim::Displays withMirrorSource(sim::Displays displays, std::int32_t displayID);
sim::Displays withoutMirroring(sim::Displays displays, std::int32_t displayID);
sim::Displays withMirrorsOnSources(sim::Displays displays);
sim::Displays withOrigins(sim::Displays displays, const std::map<std::int32_t, JvPoint>& origins);
sim::Displays withDisplay(sim::Displays displays, sim::DisplaySpec display);
sim::Displays withoutDisplay(sim::Displays displays, std::int32_t displayID);
bool overlap(const JvRect& a, const JvRect& b);
bool shareEdge(const JvRect& a, const JvRect& b);
std::vector<std::pair<std::string, std::string>> overlaps(const sim::Arrangement& arrangement);
std::vector<std::string> strays(const sim::Arrangement& arrangement);
std::vector<std::string> mirrorsOffSource(const sim::Displays& displays);
// Takes the displays before a change and the arrangement after it, and returns an arrangement
// built from that after value.
sim::Arrangement settled(const sim::Displays& before, sim::Arrangement after);
sim::Displays withMode(sim::Displays displays, std::int32_t displayID, std::int32_t modeNumber);
sim::Displays withOrientation(sim::Displays displays, std::int32_t displayID, std::int32_t orientation);

}  // namespace rules_reference

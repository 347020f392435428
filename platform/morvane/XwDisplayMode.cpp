/*
 * Builds the mode snapshot's fixed-point rate through the mode catalogue, its hash and its
 * description text.
 */
#include "platform/morvane/XwDisplayMode.h"

#include "platform/sim/ModeCatalogue.h"

#include <functional>

std::int32_t XwDisplayMode::fixPtRefreshRate() const { return sim::fixedPointRate(_spec.refreshRate); }

std::size_t XwDisplayMode::hash() const {
    // Display ID in the high 32 bits XORed with the mode number: the same two fields isEqual
    // compares, so equal modes hash alike.
    return std::hash<std::int64_t>{}((static_cast<std::int64_t>(_displayID) << 32) ^ _spec.number);
}

std::string XwDisplayMode::description() const {
    return "XwDisplayMode " + std::to_string(_spec.number) + " of display " + std::to_string(_displayID) + ": " +
           _spec.resolutionString + " @ " + _spec.refreshString;
}

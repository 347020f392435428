/*
 * Snapshots, without registering the reads, what a rebuild can change about each display, so that
 * two rebuilds compare by value. displayMapFacts runs displayFacts on each non-null entry of a
 * map, keyed by the same ID.
 */
#include "core/DisplayFacts.h"

#include "core/Display.h"
#include "core/TessaryDeviceDisplay.h"

#include "platform/crossdeck/CrossdeckDevice.h"
#include "platform/morvane/XwDisplay.h"

namespace displays {

bool operator==(const DisplayFacts& a, const DisplayFacts& b) {
    return a.object == b.object && isEqualDisplay(a.represented, b.represented) && a.screenRect == b.screenRect &&
           a.linkedDevice == b.linkedDevice && a.linkedDisplay == b.linkedDisplay;
}

DisplayFacts displayFacts(const Display& display) {
    DisplayFacts facts;
    facts.object = &display;
    facts.represented = display.representedDisplayUnobserved();
    facts.screenRect = display.screenRectUnobserved();
    // Only linked-device displays fill the device fields, and each one stays empty when its object
    // is null.
    if (const auto* linked = dynamic_cast<const TessaryDeviceDisplay*>(&display)) {
        if (linked->device()) facts.linkedDevice = linked->device()->id();
        if (linked->display()) facts.linkedDisplay = linked->display()->values();
    }
    return facts;
}

DisplayMapFacts displayMapFacts(const DisplayMap& displays) {
    DisplayMapFacts facts;
    for (const auto& [displayID, display] : displays) {
        // Null entries are skipped, so a map holding a null display gives the same facts as one
        // without that ID.
        if (display) facts.emplace(displayID, displayFacts(*display));
    }
    return facts;
}

}  // namespace displays

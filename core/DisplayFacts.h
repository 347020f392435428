#pragma once

#include "core/Forward.h"

#include "platform/crossdeck/CrossdeckDisplay.h"
#include "platform/crossdeck/CrossdeckIdentifiers.h"
#include "platform/lattica/Geometry.h"

#include <map>
#include <optional>

namespace displays {

// What a rebuild can change about a display that keeps its ID: the model object standing
// for it, the display-panel object it wraps (the window server hands out objects that
// compare unequal after every reconfiguration: a new mode, rotation, mirror set, origin or
// main display), its place and size, and for a linked device's display the device and the
// linked display as the device reports it. Two rebuilds that give equal facts for every
// display changed nothing a reader of the display map could see. Plain value.
struct DisplayFacts {
    const void* object = nullptr;
    XwDisplayPtr represented;
    JvRect screenRect{};
    std::optional<CrossdeckDeviceID> linkedDevice;
    std::optional<CrossdeckDisplay::Values> linkedDisplay;
    friend bool operator==(const DisplayFacts& a, const DisplayFacts& b);
};

using DisplayMapFacts = std::map<DisplayID, DisplayFacts>;

// Reads the facts of one display, and of every display of a map, without registering the
// reads. Main actor.
DisplayFacts displayFacts(const Display& display);
DisplayMapFacts displayMapFacts(const DisplayMap& displays);

}  // namespace displays

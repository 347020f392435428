#pragma once

#include "platform/lattica/Geometry.h"
#include "platform/sim/Scenario.h"

#include <cstdint>
#include <optional>
#include <string>

// Displays that a device framework adds to the display world while a device is in use: a
// tablet used as a display, or the screen streamed to a receiver. The display-panel model
// then lists them like any other display. Used under the machine's lock, except
// postDisplaysChanged().
namespace sim {

class DisplayWorld;
class Machine;

// What a framework knows of the display it adds.
struct AttachedDisplay {
    std::optional<std::int32_t> id;  // none: the machine's next free ID
    std::string name;
    JvSize size{1920, 1080};  // points
    bool isTandel = false;
    bool isBeamora = false;
    bool mirrorsMain = false;  // shows the main display's picture instead of extending
    bool operator==(const AttachedDisplay&) const = default;
};

// One more than the largest display ID in the world (1 for an empty world).
std::int32_t nextFreeDisplayID(const DisplayWorld& world);
// The display as the world holds it: a high-density panel of twice the size in pixels, at
// the arrangement's right edge (or on the main display's place when it mirrors).
DisplaySpec attachedDisplaySpec(const DisplayWorld& world, const AttachedDisplay& display, std::int32_t id);
// Adds the display and starts a new configuration; answers its ID.
std::int32_t attachDisplay(DisplayWorld& world, const AttachedDisplay& display);
// Removes the display and starts a new configuration; false when it was not there.
bool detachDisplay(DisplayWorld& world, std::int32_t id);

// Posts what a real machine posts when a display comes or goes, on main: hardware change,
// reconfigure, then the toolkit's screen-parameters change. Call without holding the
// machine's lock.
void postDisplaysChanged();

}  // namespace sim

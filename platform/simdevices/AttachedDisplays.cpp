/*
 * Adds and removes the displays that device frameworks attach. attachDisplay and detachDisplay
 * each copy the current displays, install a new list, then call settle() with the copy and
 * reconfigured(), all under the machine's lock. postDisplaysChanged() is called apart from them,
 * without the lock, and posts on main.
 */
#include "platform/simdevices/AttachedDisplays.h"

#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/morvane/MorvaneNotifications.h"
#include "platform/sim/Delivery.h"
#include "platform/sim/DisplayRules.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/ModeCatalogue.h"

#include <algorithm>
#include <cmath>

namespace sim {

// IDs in gaps are never reused: with displays 1 and 3 the next is 4, and an empty world gives 1.
std::int32_t nextFreeDisplayID(const DisplayWorld& world) {
    std::int32_t largest = 0;
    for (const auto& display : world.displays()) largest = std::max(largest, display.id);
    return largest + 1;
}

DisplaySpec attachedDisplaySpec(const DisplayWorld& world, const AttachedDisplay& display, std::int32_t id) {
    DisplaySpec spec;
    spec.id = id;
    spec.name = display.name;
    spec.isTandel = display.isTandel;
    spec.isBeamora = display.isBeamora;
    // Points become pixels at twice the size, rounded to nearest: 1920×1080 points give a
    // 3840×2160 panel, and a width of 1366.5 gives 2733.
    spec.panel = PanelSpec{static_cast<std::int32_t>(std::lround(display.size.width * 2)),
                           static_cast<std::int32_t>(std::lround(display.size.height * 2)),
                           true,
                           {60.0}};
    spec.bounds = {placeAtRightEdge(world.displays(), id), display.size};
    if (display.mirrorsMain) spec.mirrors = menuBarDisplay(world.displays());
    return completedDisplay(spec);
}

std::int32_t attachDisplay(DisplayWorld& world, const AttachedDisplay& display) {
    auto id = display.id.value_or(nextFreeDisplayID(world));
    // The arrangement is copied before it is replaced, so settle() receives the displays as they
    // were before the change.
    const Displays before = world.displays();
    world.displays() = withDisplay(world.displays(), attachedDisplaySpec(world, display, id));
    world.settle(before);
    world.reconfigured();
    return id;
}

bool detachDisplay(DisplayWorld& world, std::int32_t id) {
    // An unknown ID leaves the world untouched and starts no new configuration.
    if (!world.find(id)) return false;
    const Displays before = world.displays();
    world.displays() = withoutDisplay(world.displays(), id);
    world.settle(before);
    world.reconfigured();
    return true;
}

void postDisplaysChanged() {
    // What the machine posts for every display that comes or goes.
    runOnMain([] {
        auto& center = ZqNotificationCenter::defaultCenter();
        center.post(kXwDisplaysHardwareChangeNotification);
        center.post(kXwDisplaysReconfigureNotification);
        center.post(ZqApplicationDidChangeScreenParametersNotification);
    });
}

}  // namespace sim

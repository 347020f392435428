#include "platform/simdevices/AttachedDisplays.h"

#include "platform/sim/Delivery.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/ModeCatalogue.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// The display-panel model's notification names, as it posts them.
const ZqNotificationName kHardwareChange = "kXwDisplaysHardwareChangeNotification";
const ZqNotificationName kReconfigure = "kXwDisplaysReconfigureNotification";

const DisplaySpec* menuBarDisplay(const DisplayWorld& world) {
    auto found = std::find_if(world.displays().begin(), world.displays().end(),
                              [](const DisplaySpec& display) { return display.bounds.origin == JvPoint{0, 0}; });
    return found == world.displays().end() ? nullptr : &*found;
}

}  // namespace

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
    spec.panel = PanelSpec{static_cast<std::int32_t>(std::lround(display.size.width * 2)),
                           static_cast<std::int32_t>(std::lround(display.size.height * 2)), true, {60.0}};
    JvFloat right = 0;
    for (const auto& other : world.displays()) right = std::max(right, other.bounds.origin.x + other.bounds.size.width);
    spec.bounds = {{right, 0}, display.size};
    if (const auto* main = menuBarDisplay(world); main && display.mirrorsMain) {
        spec.mirrors = main->id;
        spec.bounds.origin = main->bounds.origin;
    }
    return completedDisplay(spec);
}

std::int32_t attachDisplay(DisplayWorld& world, const AttachedDisplay& display) {
    auto id = display.id.value_or(nextFreeDisplayID(world));
    auto spec = attachedDisplaySpec(world, display, id);
    world.displays().push_back(std::move(spec));
    world.reconfigured();
    return id;
}

bool detachDisplay(DisplayWorld& world, std::int32_t id) {
    auto& displays = world.displays();
    auto found = std::find_if(displays.begin(), displays.end(), [id](const DisplaySpec& d) { return d.id == id; });
    if (found == displays.end()) return false;
    displays.erase(found);
    world.reconfigured();
    return true;
}

void postDisplaysChanged() {
    postOnMain(kHardwareChange);
    postOnMain(kReconfigure);
}

}  // namespace sim

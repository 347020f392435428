#include "platform/sim/DisplayWorld.h"

#include <algorithm>

namespace sim {

DisplayWorld::DisplayWorld(std::vector<DisplaySpec> displays) : _displays(std::move(displays)) {}

DisplaySpec* DisplayWorld::find(std::int32_t displayID) {
    auto found = std::find_if(_displays.begin(), _displays.end(),
                              [displayID](const DisplaySpec& display) { return display.id == displayID; });
    return found == _displays.end() ? nullptr : &*found;
}

const DisplaySpec* DisplayWorld::find(std::int32_t displayID) const {
    return const_cast<DisplayWorld*>(this)->find(displayID);
}

std::int32_t DisplayWorld::beginTransaction() {
    auto handle = _nextTransaction++;
    _transactions[handle];
    return handle;
}

void DisplayWorld::stageOrigin(std::int32_t handle, std::int32_t displayID, JvPoint origin) {
    _transactions[handle][displayID] = origin;
}

std::map<std::int32_t, JvPoint> DisplayWorld::closeTransaction(std::int32_t handle) {
    auto found = _transactions.find(handle);
    if (found == _transactions.end()) return {};
    auto staged = std::move(found->second);
    _transactions.erase(found);
    return staged;
}

}  // namespace sim

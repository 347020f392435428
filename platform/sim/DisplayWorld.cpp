/*
 * Holds this machine's display records and the window server's origin transactions, and hands the
 * arrangement to settled() together with the neighbours' displays. Lookups by ID go through a
 * position index that is rebuilt on demand, because callers may edit the list directly through
 * displays(). settle() always takes the settled displays, and passes to the neighbours only those
 * of their displays whose record changed. Transactions are staging maps keyed by a handle that
 * beginTransaction() hands out and closeTransaction() takes back.
 */
#include "platform/sim/DisplayWorld.h"

#include "platform/sim/DisplayRules.h"

#include <algorithm>

namespace sim {

DisplayWorld::DisplayWorld(std::vector<DisplaySpec> displays) : _displays(std::move(displays)) {}

bool DisplayWorld::settle(const std::vector<DisplaySpec>& before) {
    Arrangement arrangement{_displays,
                            _neighbours ? _neighbours->neighbourDisplays() : std::vector<NeighbourDisplay>{}};
    Arrangement result = settled(before, arrangement);
    _displays = std::move(result.displays);
    // Without neighbours the arrangement held none, so only this machine's displays could have
    // changed and there is nothing to announce.
    if (!_neighbours || result.neighbours == arrangement.neighbours) return false;
    std::vector<NeighbourDisplay> moved;
    // Results are paired with their inputs by position, and only the records that differ are
    // handed on as moved.
    for (std::size_t i = 0; i < result.neighbours.size(); ++i)
        if (result.neighbours[i] != arrangement.neighbours[i]) moved.push_back(result.neighbours[i]);
    _neighbours->moveNeighbourDisplays(moved);
    return true;
}

void DisplayWorld::indexDisplays() const {
    _positionByID.clear();
    // The first display of an ID wins, as a search from the front would find it.
    for (std::size_t i = 0; i < _displays.size(); ++i) _positionByID.emplace(_displays[i].id, i);
}

DisplaySpec* DisplayWorld::find(std::int32_t displayID) {
    // The list is open to change through displays(): an entry that no longer matches, or a
    // miss, makes the index again before it is believed.
    auto valid = [&](std::size_t position) {
        return position < _displays.size() && _displays[position].id == displayID;
    };
    // Fast path: the cached position is used only if it is in range and still holds this ID.
    if (auto entry = _positionByID.find(displayID); entry != _positionByID.end() && valid(entry->second)) {
        return &_displays[entry->second];
    }
    // A stale entry or a miss rebuilds the index, so every look-up of an unknown ID costs a full
    // rebuild before it answers null.
    indexDisplays();
    auto entry = _positionByID.find(displayID);
    return entry == _positionByID.end() ? nullptr : &_displays[entry->second];
}

const DisplaySpec* DisplayWorld::find(std::int32_t displayID) const {
    // Shares the non-const search; the index it may rebuild is mutable, so no visible state
    // changes.
    return const_cast<DisplayWorld*>(this)->find(displayID);
}

std::int32_t DisplayWorld::beginTransaction() {
    auto handle = _nextTransaction++;
    // operator[] creates an empty staging map, so isOpenTransaction() reports the handle as open
    // before anything is staged.
    _transactions[handle];
    return handle;
}

void DisplayWorld::stageOrigin(std::int32_t handle, std::int32_t displayID, JvPoint origin) {
    // Staging the same display again replaces its earlier origin.
    _transactions[handle][displayID] = origin;
}

std::map<std::int32_t, JvPoint> DisplayWorld::closeTransaction(std::int32_t handle) {
    auto found = _transactions.find(handle);
    if (found == _transactions.end()) return {};
    // The staged map is moved out before erase(), which would destroy it along with the entry.
    auto staged = std::move(found->second);
    _transactions.erase(found);
    return staged;
}

}  // namespace sim

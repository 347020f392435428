/*
 * Keeps one machine's global event monitors as numbered entries that share their handlers. add
 * hands out numbers from 1 up under the machine's lock. deliver copies the list, calls the
 * matching handlers without the lock, and checks again under the lock before each call that the
 * monitor was not removed.
 */
#include "platform/halcyra/EventMonitors.h"

#include "platform/sim/Machine.h"

#include <algorithm>

namespace sim {

std::shared_ptr<EventMonitors> EventMonitors::of(Machine& machine) {
    return machine.instance<EventMonitors>([] { return std::make_shared<EventMonitors>(); });
}

ZqEventMonitorRef EventMonitors::add(Machine& machine, ZqEventMask mask, ZqEvent::Handler handler) {
    auto guard = machine.lock();
    auto number = _next++;
    _entries.push_back({number, mask, std::make_shared<ZqEvent::Handler>(std::move(handler))});
    return std::make_shared<ZqEventMonitor>(number);
}

void EventMonitors::remove(Machine& machine, std::uint64_t number) {
    auto guard = machine.lock();
    std::erase_if(_entries, [number](const Entry& entry) { return entry.number == number; });
}

void EventMonitors::deliver(Machine& machine, const ZqEvent& event) {
    std::vector<Entry> entries;
    {
        auto guard = machine.lock();
        // Copied so that handlers run unlocked and may add or remove monitors while the loop goes
        // on.
        entries = _entries;
    }
    // The event type picks its mask bit: flagsChanged (12) gives 0x1000, which is
    // ZqEventMaskFlagsChanged.
    auto bit = ZqEventMask{1} << static_cast<std::uint32_t>(event.type());
    for (const auto& entry : entries) {
        if ((entry.mask & bit) == 0) continue;
        bool stillThere;
        {
            auto guard = machine.lock();
            // Checked again just before the call, so a monitor removed by an earlier handler or
            // another thread is skipped.
            stillThere = std::any_of(_entries.begin(), _entries.end(),
                                     [&](const Entry& current) { return current.number == entry.number; });
        }
        if (stillThere) (*entry.handler)(event);
    }
}

}  // namespace sim

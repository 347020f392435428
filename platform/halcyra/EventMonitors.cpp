#include "platform/halcyra/EventMonitors.h"

#include "platform/sim/Machine.h"

#include <algorithm>

namespace sim {

std::shared_ptr<EventMonitors> EventMonitors::of(Machine& machine) {
    return machine.instance<EventMonitors>([] { return std::make_shared<EventMonitors>(); });
}

ZqEventMonitorRef EventMonitors::add(ZqEventMask mask, ZqEvent::Handler handler) {
    std::lock_guard guard(_mutex);
    auto number = _next++;
    _entries.push_back({number, mask, std::make_shared<ZqEvent::Handler>(std::move(handler))});
    return std::make_shared<ZqEventMonitor>(number);
}

void EventMonitors::remove(std::uint64_t number) {
    std::lock_guard guard(_mutex);
    std::erase_if(_entries, [number](const Entry& entry) { return entry.number == number; });
}

void EventMonitors::deliver(const ZqEvent& event) {
    std::vector<Entry> entries;
    {
        std::lock_guard guard(_mutex);
        entries = _entries;
    }
    auto bit = ZqEventMask{1} << static_cast<std::uint32_t>(event.type());
    for (const auto& entry : entries) {
        if ((entry.mask & bit) == 0) continue;
        bool stillThere;
        {
            std::lock_guard guard(_mutex);
            stillThere = std::any_of(_entries.begin(), _entries.end(),
                                     [&](const Entry& current) { return current.number == entry.number; });
        }
        if (stillThere) (*entry.handler)(event);
    }
}

}  // namespace sim

#pragma once

#include "platform/halcyra/ZqEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sim {

class Machine;

// The global event monitors of one machine: their masks and handlers, under the machine's
// lock. Owned by the machine (one instance each); the toolkit adds and removes monitors
// from any thread, and the machine delivers events to them on main.
class EventMonitors {
public:
    static std::shared_ptr<EventMonitors> of(Machine& machine);

    ZqEventMonitorRef add(Machine& machine, ZqEventMask mask, ZqEvent::Handler handler);
    void remove(Machine& machine, std::uint64_t number);
    // Calls every monitor whose mask covers the event's type, without holding the lock;
    // runs on main. A monitor removed before its turn is skipped.
    void deliver(Machine& machine, const ZqEvent& event);

private:
    struct Entry {
        std::uint64_t number;
        ZqEventMask mask;
        std::shared_ptr<ZqEvent::Handler> handler;
    };

    std::vector<Entry> _entries;
    std::uint64_t _next = 1;
};

}  // namespace sim

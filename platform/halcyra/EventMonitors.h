#pragma once

#include "platform/halcyra/ZqEvent.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace sim {

class Machine;

// The global event monitors of one machine: their masks and handlers. Owned by the machine
// (one instance each); the toolkit adds and removes monitors from any thread, and the
// machine delivers events to them on main.
class EventMonitors {
public:
    static std::shared_ptr<EventMonitors> of(Machine& machine);

    ZqEventMonitorRef add(ZqEventMask mask, ZqEvent::Handler handler);
    void remove(std::uint64_t number);
    // Calls every monitor whose mask covers the event's type; runs on main. A monitor
    // removed before its turn is skipped.
    void deliver(const ZqEvent& event);

private:
    struct Entry {
        std::uint64_t number;
        ZqEventMask mask;
        std::shared_ptr<ZqEvent::Handler> handler;
    };

    std::mutex _mutex;
    std::vector<Entry> _entries;
    std::uint64_t _next = 1;
};

}  // namespace sim

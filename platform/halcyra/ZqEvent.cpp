/*
 * Implements the toolkit's class-level keyboard calls on the shared machine: reading the held
 * modifier flags, and adding and removing global monitors through EventMonitors. Each call records
 * its arguments and result in the machine's journal.
 */
#include "platform/halcyra/ZqEvent.h"

#include "platform/halcyra/EventMonitors.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SystemState.h"

#include <cstdio>

namespace {

std::string hex(std::uint64_t value) {
    char buffer[24];
    // Prints lowercase hex with a prefix: Shift's 0x20000 is written "0x20000".
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
    return buffer;
}

}  // namespace

ZqEventModifierFlags ZqEvent::modifierFlags() {
    auto machine = sim::Machine::shared();
    ZqEventModifierFlags flags;
    {
        auto guard = machine->lock();
        // Read under the lock; the journal entry is written after the lock is released.
        flags = machine->system().input.modifierFlags;
    }
    machine->journal().record("Halcyra", "modifierFlags", "", hex(flags));
    return flags;
}

ZqEventMonitorRef ZqEvent::addGlobalMonitorForEventsMatchingMask(ZqEventMask mask, Handler handler) {
    auto machine = sim::Machine::shared();
    ZqEventMonitorRef monitor;
    // When this call's fault point is taken, no monitor is added. The call answers null and the
    // journal records "none".
    if (!machine->faults().take("addGlobalMonitorForEventsMatchingMask")) {
        monitor = sim::EventMonitors::of(*machine)->add(*machine, mask, std::move(handler));
    }
    machine->journal().record("Halcyra", "addGlobalMonitorForEventsMatchingMask", "mask=" + hex(mask),
                              monitor ? "monitor " + std::to_string(monitor->number()) : "none");
    return monitor;
}

void ZqEvent::removeMonitor(const ZqEventMonitorRef& monitor) {
    // A null handle removes nothing and records nothing.
    if (!monitor) return;
    auto machine = sim::Machine::shared();
    sim::EventMonitors::of(*machine)->remove(*machine, monitor->number());
    machine->journal().record("Halcyra", "removeMonitor", "monitor " + std::to_string(monitor->number()), "");
}

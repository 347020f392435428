/*
 * Applies a change function to the machine's displays under its lock and, only when the result
 * differs, installs it. The world then settles overlaps and marks a new configuration. Once
 * unlocked, moved neighbours are told and the notifications are queued on main. reconfigureLater
 * repeats this on the main executor after a delay.
 */
#include "platform/morvane/Reconfiguration.h"

#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/morvane/MorvaneNotifications.h"
#include "platform/sim/Delivery.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"

#include <utility>

namespace sim {

bool reconfigure(Machine& machine, const std::function<Displays(Displays)>& change, ReconfigurationKind kind) {
    // Kept as a pointer so announceMoved can be called after the lock is released.
    LayoutNeighbours* movedNeighbours = nullptr;
    {
        auto guard = machine.lock();
        auto& world = machine.world();
        auto changed = change(world.displays());
        // An equal result returns false without installing, settling or posting anything.
        if (changed == world.displays()) return false;
        // No change leaves two displays overlapping: the arrangement settles as a window
        // server's does, neighbours included.
        const Displays before = std::exchange(world.displays(), std::move(changed));
        // settle compares against the previous displays, and a true result means the neighbours
        // moved too.
        if (world.settle(before)) movedNeighbours = world.neighbours();
        world.reconfigured();
    }
    if (movedNeighbours) movedNeighbours->announceMoved();
    runOnMain([kind] {
        auto& center = ZqNotificationCenter::defaultCenter();
        // The order is: the kind's own notification, then reconfigure, then screen parameters.
        center.post(kind == ReconfigurationKind::hardwareChange ? kXwDisplaysHardwareChangeNotification
                                                                : kXwDisplaysWillReconfigureNotification);
        center.post(kXwDisplaysReconfigureNotification);
        center.post(ZqApplicationDidChangeScreenParametersNotification);
    });
    return true;
}

void reconfigureLater(Machine& machine, std::chrono::milliseconds delay, std::function<Displays(Displays)> change) {
    // A weak pointer keeps the pending task from holding the machine alive.
    std::weak_ptr<Machine> weak = machine.shared_from_this();
    runtime::scheduleAfter(delay, runtime::mainExecutor(), [weak, change = std::move(change)] {
        auto target = weak.lock();
        // This is skipped when the machine is gone or has been replaced as the shared one.
        if (!target || target != Machine::shared()) return;
        reconfigure(*target, change, ReconfigurationKind::reconfigure);
    });
}

}  // namespace sim

#include "platform/morvane/Reconfiguration.h"

#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/morvane/MorvaneNotifications.h"
#include "platform/sim/Delivery.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"

namespace sim {

bool reconfigure(Machine& machine, const std::function<Displays(Displays)>& change, ReconfigurationKind kind) {
    {
        auto guard = machine.lock();
        auto& displays = machine.world().displays();
        auto changed = change(displays);
        if (changed == displays) return false;
        displays = std::move(changed);
        machine.world().reconfigured();
    }
    runOnMain([kind] {
        auto& center = ZqNotificationCenter::defaultCenter();
        center.post(kind == ReconfigurationKind::hardwareChange ? kXwDisplaysHardwareChangeNotification
                                                                : kXwDisplaysWillReconfigureNotification);
        center.post(kXwDisplaysReconfigureNotification);
        center.post(ZqApplicationDidChangeScreenParametersNotification);
    });
    return true;
}

void reconfigureLater(Machine& machine, std::function<Displays(Displays)> change) {
    std::weak_ptr<Machine> weak = machine.shared_from_this();
    runtime::scheduleAfter(kReconfigurationDelay, runtime::mainExecutor(), [weak, change = std::move(change)] {
        auto target = weak.lock();
        if (!target || target != Machine::shared()) return;
        reconfigure(*target, change, ReconfigurationKind::reconfigure);
    });
}

}  // namespace sim

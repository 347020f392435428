#pragma once

#include "platform/runtime/Executor.h"
#include "platform/runtime/NotificationCenter.h"

#include <memory>

namespace sim {

// Where the machine delivers callbacks that the platform hands out "on any thread":
// its own framework queue (a serial executor, the default), main, or a fresh serial
// executor for each delivery.
enum class CallbackDelivery { frameworkQueue, main, freshThread };

// Runs `job` on main: at once when the caller is on main, else queued there. Call it
// without holding the machine's lock: observers may call back into the machine.
void runOnMain(runtime::Job job);

// Posts `name` (no sender, no user info) on the default centre, on main as above. The
// display-panel model's notifications go this way: their selector observers run on the
// posting thread and expect main.
void postOnMain(ZqNotificationName name, std::shared_ptr<void> sender = {});

}  // namespace sim

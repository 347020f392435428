/*
 * Hands work to main: it runs at once when the caller is already there, else it is queued on the
 * main executor, and notifications reach observers this way.
 */
#include "platform/sim/Delivery.h"

namespace sim {

void runOnMain(runtime::Job job) {
    if (runtime::isOnMain()) {
        job();
        return;
    }
    runtime::mainExecutor().enqueue(std::move(job));
}

void postOnMain(ZqNotificationName name, std::shared_ptr<void> sender) {
    runOnMain([name = std::move(name), sender = std::move(sender)] {
        ZqNotificationCenter::defaultCenter().post(name, sender);
    });
}

}  // namespace sim

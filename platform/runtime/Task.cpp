/*
 * Reports whether the task running on this thread is cancelled, and throws CancellationError when
 * it is.
 */
#include "platform/runtime/Task.h"

namespace runtime {

bool isCurrentTaskCancelled() {
    auto* task = detail::currentTask();
    return task && task->isCancelled();
}

void checkCancellation() {
    if (isCurrentTaskCancelled()) throw CancellationError();
}

}  // namespace runtime

#include "platform/runtime/Sleep.h"

#include "platform/runtime/Task.h"
#include "platform/runtime/TaskCore.h"

#include <memory>

namespace runtime {

bool SleepAwaiter::await_ready() const { return isCurrentTaskCancelled() || _deadline <= now(); }

void SleepAwaiter::await_suspend(std::coroutine_handle<> caller) {
    auto& task = detail::requireCurrentTask("sleep()");
    const Instant deadline = _deadline;
    auto wakeup = std::make_shared<detail::Wakeup>(task.shared_from_this(), caller);
    auto timer = std::make_shared<detail::TimerSlot>();
    // The handler goes in before the timer exists: once the timer is scheduled the task
    // may resume on another thread, and this frame must no longer be touched.
    auto wakeOnCancel = [wakeup, timer] {
        timer->cancel();
        if (wakeup->claim()) wakeup->post();
    };
    if (!task.setCancelHandler(wakeOnCancel)) {
        wakeOnCancel();
        return;
    }
    timer->set(scheduleAt(
        deadline, wakeup->executor(),
        [wakeup] {
            if (wakeup->claim()) wakeup->resumeHere();
        },
        task.priority()));
}

void SleepAwaiter::await_resume() const {
    if (auto* task = detail::currentTask()) task->clearCancelHandler();
    checkCancellation();
}

}  // namespace runtime

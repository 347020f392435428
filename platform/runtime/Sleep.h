#pragma once

#include "platform/runtime/Executor.h"

#include <coroutine>

namespace runtime {

// `co_await sleep(1s)` suspends the current task until the continuous clock reaches now
// plus the duration, with no tolerance, and resumes it on its own executor. It throws
// CancellationError when the task is cancelled before or during the wait; a cancellation
// during the wait wakes the task at once instead of at the deadline.
class SleepAwaiter {
public:
    explicit SleepAwaiter(Instant deadline) : _deadline(deadline) {}
    bool await_ready() const;
    void await_suspend(std::coroutine_handle<> caller);
    void await_resume() const;

private:
    Instant _deadline;
};

inline SleepAwaiter sleepUntil(Instant deadline) { return SleepAwaiter(deadline); }
inline SleepAwaiter sleep(Duration duration) { return SleepAwaiter(now() + duration); }

}  // namespace runtime

#pragma once

#include "platform/runtime/Executor.h"

#include <utility>

// The main queue and the main run loop. Both are the main executor, so their blocks,
// main-actor tasks and run-loop deliveries share one first-in, first-out order: a block
// queued now runs after everything already queued on main.
namespace runtime {

inline void mainQueueAsync(Job job) { mainExecutor().enqueue(std::move(job)); }
// As mainQueueAsync, for work that must wait until what is being rendered now is on screen:
// the host loop shows its frame before it runs `job`.
inline void mainQueueAsyncNextTurn(Job job) { enqueueMainForNextTurn(std::move(job)); }
// Queues `job` on main once the continuous clock has moved on by `delay`. Not cancellable.
inline void mainQueueAsyncAfter(Duration delay, Job job) { scheduleAfter(delay, mainExecutor(), std::move(job)); }
// A later pass of the main run loop: after the code that is running now has finished.
inline void deliverOnMainRunLoop(Job job) { mainExecutor().enqueue(std::move(job)); }

}  // namespace runtime

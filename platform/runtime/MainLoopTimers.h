#pragma once

#include "platform/runtime/Executor.h"

#include <cstddef>
#include <optional>

// Threaded mode: a host loop that waits with a timeout can fire main's timers itself, so
// that a timer falling due costs one wake of the main thread and no other thread. While on,
// timers that run on main are kept for the loop instead of the timer thread: the loop waits
// at most timeUntilNextMainTimer(), then calls fireDueMainTimers() and drainMain(). A main
// timer added from another thread that comes before the loop's earliest one wakes the loop
// through the wake handler (setMainWakeHandler). Off again hands them back to the timer
// thread. Deterministic mode ignores all of this: the driver fires every timer.
namespace runtime {

void setMainLoopFiresTimers(bool fires);
// Queues the jobs of the main timers due by now, in deadline order; returns how many.
std::size_t fireDueMainTimers();
// How long until the earliest main timer the loop keeps falls due (zero when one is due);
// none when it keeps none. Cancelled timers are dropped, never waited for.
std::optional<Duration> timeUntilNextMainTimer();

}  // namespace runtime

#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The executors every piece of work runs on: the main actor (which is also the main
// queue and the main run loop), serial executors for global actors, and one shared
// concurrent pool (which also serves as the default-priority global queue).
//
// The runtime has two modes:
// - deterministic: one driver thread runs every executor; time is a virtual continuous
//   clock that only moves through advance(). Tests use this mode.
// - threaded: real worker threads for the pool and the serial executors, a timer thread
//   on the real continuous clock, and a main executor that the host's event loop drains
//   (setMainWakeHandler() tells the loop that work has arrived).
namespace runtime {

using Job = std::function<void()>;
using Duration = std::chrono::nanoseconds;
// A point on the continuous clock, measured from the runtime's start.
using Instant = std::chrono::nanoseconds;

// The main executor's bands: normal work first, then low, then idle work, which runs only
// once nothing else waits on main (a view graph's update, so that it takes in all the work
// queued before it). Other executors run every band alike.
enum class Priority { normal, low, idle };
enum class Mode { deterministic, threaded };

class Executor {
public:
    virtual ~Executor() = default;

    // Queues a job; never blocks and never runs the job inline. Priorities are honoured by
    // the main executor only: its low band runs when no normal work is waiting, its idle
    // band when no normal or low work is.
    virtual void enqueue(Job job, Priority priority = Priority::normal) = 0;

    const std::string& name() const { return _name; }
    bool isMain() const { return _isMain; }
    // True while the calling code runs on this executor.
    bool isCurrent() const;

protected:
    Executor(std::string name, bool isMain) : _name(std::move(name)), _isMain(isMain) {}

private:
    std::string _name;
    bool _isMain;
};

// The main actor. Work is first in, first out within each band.
Executor& mainExecutor();
// Queues `job` on main, in the normal band's first-in, first-out order, as the first job of
// the host loop's next turn: a loop that shows a frame at the end of each turn shows the one
// made in this turn before it runs `job`. Work that drains main whole runs it in order.
void enqueueMainForNextTurn(Job job);
// The shared concurrent executor; also the default-priority global queue.
Executor& concurrentExecutor();
// A new serial executor (one job at a time, never on main). Global actors keep one each.
std::shared_ptr<Executor> makeSerialExecutor(std::string name);
// A pointer that keeps `executor` alive: owning for serial executors, non-owning for the
// process-long main and concurrent executors. Work that runs later on an executor holds one.
std::shared_ptr<Executor> retainExecutor(Executor& executor);

// The executor whose job is running on this thread. The driver thread in deterministic
// mode, and the thread that called adoptMainThread() in threaded mode, count as main when
// no job runs.
Executor* currentExecutor();
inline bool isOnMain() { return currentExecutor() == &mainExecutor(); }

// Clock.
Instant now();

// Runs `job` on `executor` once the continuous clock reaches `deadline`. Timers that fall
// due together fire in the order they were scheduled.
// Cancelling is safe from any thread.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<std::atomic<bool>> cancelled) : _cancelled(std::move(cancelled)) {}
    // A cancelled timer never runs its job; cancelling after it ran does nothing.
    void cancel() const;
    bool isValid() const { return _cancelled != nullptr; }

private:
    std::shared_ptr<std::atomic<bool>> _cancelled;
};
TimerHandle scheduleAt(Instant deadline, Executor& executor, Job job, Priority priority = Priority::normal);
inline TimerHandle scheduleAfter(Duration delay, Executor& executor, Job job, Priority priority = Priority::normal) {
    return scheduleAt(now() + delay, executor, std::move(job), priority);
}

// Mode control. reset() discards all queued work and timers and starts a fresh runtime;
// tests call it through their fixture so that every test begins from time zero. Threads of
// the old mode are stopped first (threaded work already handed to the pool still runs).
Mode mode();
void reset(Mode mode);
// Runs `handler` on every later reset, after the old mode's threads have stopped and
// before the queues are cleared. Services that keep per-runtime state register here: the
// task registry drops every unfinished task, the default notification centre forgets its
// observers. A handler may queue work or start tasks; reset clears those as well.
void addResetHandler(std::function<void()> handler);

// Deterministic driver. Both run only in deterministic mode, on the driver thread.
// runUntilIdle(): runs queued work (main normal band first, then the other executors in
// turn, then the main low band) until nothing is left; returns how many jobs ran.
std::size_t runUntilIdle();
// advance(): moves the virtual clock forward by `by`, firing due timers in deadline order
// and running all work after each.
void advance(Duration by);
// The deadline of the earliest timer still waiting (cancelled timers left out), or none.
// Lets a driver move the clock straight to the next thing that can happen.
std::optional<Instant> nextTimerDeadline();
// runTurn(): runs queued work as runUntilIdle() does, but stops in front of main work queued
// for the next turn (enqueueMainForNextTurn) once other work has run: what a host loop runs
// before it shows its frame. Returns how many jobs ran.
std::size_t runTurn();
// advanceTurn(): advance() as one turn of a host loop, stopping as runTurn() does; the clock
// then stands at the deadline of the last timer fired. Returns whether it moved all the way.
bool advanceTurn(Duration by);
// Whether main's next job was queued for the next turn.
bool nextTurnQueued();

// Threaded mode hooks for the host's event loop.
void adoptMainThread();
// Called from any thread whenever main work or a main timer becomes ready.
void setMainWakeHandler(std::function<void()> wake);
// Runs queued main work in one bounded batch (normal band first) and wakes the loop again
// if work is left. The batch stops in front of work queued for the loop's next turn, so that
// the loop shows its frame first. Returns how many jobs ran.
std::size_t drainMain();
// Blocks the calling (main) thread until main work arrives or `timeout` passes.
void waitForMainWork(Duration timeout);

}  // namespace runtime

#pragma once

#include "platform/runtime/Executor.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// The pieces behind Executor.h, one file each:
//   Executor.cpp             the executor a thread runs, the runtime's mode and reset()
//   MainExecutor.cpp         the main actor's two bands and the host loop's hooks
//   WorkerPool.cpp           the worker threads of the threaded mode
//   SerialExecutors.cpp      the concurrent executor and the serial executors
//   Timers.cpp               timers and the continuous clock (virtual or real)
//   DeterministicDriver.cpp  runUntilIdle() and advance(): one thread runs every executor
// Internal to platform/runtime.
namespace runtime::detail {

// Runs `job` with `executor` as the calling thread's current executor.
void runJob(Executor* executor, Job& job);

// A plain FIFO of jobs shared by the executors.
class JobQueue {
public:
    void push(Job job) { _jobs.push_back(std::move(job)); }
    bool empty() const { return _jobs.empty(); }
    Job pop() {
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        return job;
    }
    // Hands the queued jobs to the caller, so that they are destroyed outside any lock:
    // destroying a job can release objects whose destructors queue more work.
    std::deque<Job> takeAll() { return std::exchange(_jobs, {}); }

private:
    std::deque<Job> _jobs;
};

// ---------------------------------------------------------------------------------------
// Main executor (MainExecutor.cpp): three bands; drained by the deterministic driver or by
// the host's loop.

class MainExecutor final : public Executor {
public:
    MainExecutor() : Executor("main", true) {}

    void enqueue(Job job, Priority priority) override;
    // Queues `job` in the normal band as the first job of the host loop's next turn.
    void enqueueForNextTurn(Job job);
    // Whether the normal band's next job was queued for the next turn.
    bool nextStartsTurn();
    // Takes the next job, normal band first, then low, then idle; `includeLow` false takes
    // from the normal band only. Returns false when the bands taken from are empty, or, with
    // `withinTurn`, when the normal band's next job was queued for the next turn.
    bool take(Job& job, bool includeLow = true, bool withinTurn = false);
    std::size_t pendingCount();
    void setWake(std::function<void()> wake);
    void wait(Duration timeout);
    // Returns whether any job was dropped.
    bool discardAll();
    void notifyWaiters();

private:
    std::size_t _pending() const {
        return (_normal.empty() ? 0 : 1) + (_low.empty() ? 0 : 1) + (_idle.empty() ? 0 : 1);
    }

    void pushNormal(Job job);
    bool normalStartsTurn() const {
        return !_normal.empty() && !_turnStarts.empty() && _turnStarts.front() == _normalTaken;
    }
    // Wakes the waiters and the loop, with the wake handler read under the lock.
    void wakeWaiters(const std::function<void()>& wake);

    std::mutex _mutex;
    std::condition_variable _available;
    JobQueue _normal;
    // The normal band's jobs counted as they are queued and taken, and the counts at which
    // jobs queued for the next turn stand, oldest first.
    std::uint64_t _normalQueued = 0;
    std::uint64_t _normalTaken = 0;
    std::deque<std::uint64_t> _turnStarts;
    JobQueue _low;
    JobQueue _idle;
    std::function<void()> _wake;
};

MainExecutor& mainImpl();

// ---------------------------------------------------------------------------------------
// Worker pool (WorkerPool.cpp): threads that run the concurrent executor's jobs and the
// serial executors' drains in threaded mode, started on first use.

void submitToPool(std::function<void()> work);
// Stops the pool's threads (work already handed to it still runs); the next submit starts
// a fresh pool.
void stopWorkerPool();

// ---------------------------------------------------------------------------------------
// Executors other than main (SerialExecutors.cpp). In deterministic mode they only queue,
// and the driver runs them; in threaded mode they hand their work to the pool.

class QueuedExecutor : public Executor {
public:
    using Executor::Executor;

    bool takeQueued(Job& job);
    // Returns whether any job was dropped.
    bool discardQueued();

protected:
    void pushQueued(Job job);

    std::mutex _mutex;
    JobQueue _queue;
};

QueuedExecutor& concurrentImpl();
// The serial executors still alive, in the order they were made.
std::vector<std::shared_ptr<QueuedExecutor>> liveSerialExecutors();

// ---------------------------------------------------------------------------------------
// Timers and the clock (Timers.cpp).

struct Timer {
    Instant deadline;
    std::uint64_t sequence;
    std::shared_ptr<Executor> executor;  // a serial executor must outlive its timers
    Priority priority;
    Job job;
    std::shared_ptr<std::atomic<bool>> cancelled;
};

struct TimerKey {
    Instant deadline;
    std::uint64_t sequence;
    bool operator<(const TimerKey& other) const {
        return deadline != other.deadline ? deadline < other.deadline : sequence < other.sequence;
    }
};

// The pending timers and the clock of one runtime: virtual in deterministic mode, the real
// continuous clock with a timer thread in threaded mode.
class Timers {
public:
    Timers();
    ~Timers();

    Instant now();
    TimerHandle add(Instant deadline, std::shared_ptr<Executor> executor, Job job, Priority priority);
    // Deterministic: moves the clock to the earliest timer due by `limit` and fires it.
    // Returns false when no timer is due by then.
    bool fireNextDue(Instant limit);
    std::optional<Instant> nextDeadline();
    void setVirtualNow(Instant instant);
    // Drops every pending timer; returns whether there was one.
    bool discardAll();
    void stopThread();
    // Threaded: main's timers kept for the host's loop (true) or for the timer thread.
    void setLoopFiresMain(bool fires);
    std::size_t fireDueMain();
    std::optional<Duration> timeUntilNextMain();

private:
    static void fire(Timer& timer);
    void runThread();
    // Takes the cancelled timers off the front of `timers`, to be destroyed once the lock
    // is released. Called with the lock held.
    static std::vector<Timer> takeCancelledFront(std::map<TimerKey, Timer>& timers);

    std::chrono::steady_clock::time_point _origin;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::map<TimerKey, Timer> _timers;
    // Main's timers while the host's loop fires them; the timer thread never sees these.
    std::map<TimerKey, Timer> _mainTimers;
    bool _loopFiresMain = false;
    std::uint64_t _nextSequence = 0;
    Instant _virtualNow{0};
    std::thread _thread;
    bool _stopping = false;
};

// The current runtime's timers.
std::shared_ptr<Timers> timers();
// Starts fresh timers with the clock at zero; the old ones go with their last holder.
void replaceTimers();

// ---------------------------------------------------------------------------------------
// Deterministic driver (DeterministicDriver.cpp).

// Runs one queued job: main's normal band first, then the other executors in turn, then
// main's low band. Returns false when nothing was queued, or, with `withinTurn`, when main's
// next job was queued for the host loop's next turn.
bool runOneDeterministic(bool withinTurn = false);
// Starts the turn over the other executors from the beginning.
void resetDriverTurn();

}  // namespace runtime::detail

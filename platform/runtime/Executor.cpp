#include "platform/runtime/Executor.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace runtime {

namespace {

thread_local Executor* tlsCurrent = nullptr;
thread_local bool tlsIsMainThread = false;

// Sets the thread's current executor for the length of one job.
class CurrentExecutorScope {
public:
    explicit CurrentExecutorScope(Executor* executor) : _previous(tlsCurrent) { tlsCurrent = executor; }
    ~CurrentExecutorScope() { tlsCurrent = _previous; }

private:
    Executor* _previous;
};

void runJob(Executor* executor, Job& job) {
    CurrentExecutorScope scope(executor);
    job();
}

// A plain FIFO of jobs shared by the executors below.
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

std::atomic<Mode> gMode{Mode::threaded};

// ---------------------------------------------------------------------------------------
// Main executor: two bands; drained by the deterministic driver or by the host's loop.

class MainExecutor final : public Executor {
public:
    MainExecutor() : Executor("main", true) {}

    void enqueue(Job job, Priority priority) override {
        std::function<void()> wake;
        {
            std::lock_guard lock(_mutex);
            (priority == Priority::low ? _low : _normal).push(std::move(job));
            wake = _wake;
        }
        _available.notify_all();
        if (wake) wake();
    }

    // Takes the next job, normal band first. Returns false when both bands are empty.
    bool take(Job& job, bool includeLow = true) {
        std::lock_guard lock(_mutex);
        if (!_normal.empty()) {
            job = _normal.pop();
            return true;
        }
        if (includeLow && !_low.empty()) {
            job = _low.pop();
            return true;
        }
        return false;
    }

    std::size_t pendingCount() {
        std::lock_guard lock(_mutex);
        return _pending();
    }

    void setWake(std::function<void()> wake) {
        std::lock_guard lock(_mutex);
        _wake = std::move(wake);
    }

    void wait(Duration timeout) {
        std::unique_lock lock(_mutex);
        _available.wait_for(lock, timeout, [this] { return _pending() > 0; });
    }

    // Returns whether any job was dropped.
    bool discardAll() {
        std::deque<Job> normal, low;
        {
            std::lock_guard lock(_mutex);
            normal = _normal.takeAll();
            low = _low.takeAll();
        }
        return !normal.empty() || !low.empty();
    }

    void notifyWaiters() {
        std::function<void()> wake;
        {
            std::lock_guard lock(_mutex);
            wake = _wake;
        }
        _available.notify_all();
        if (wake) wake();
    }

private:
    std::size_t _pending() const { return (_normal.empty() ? 0 : 1) + (_low.empty() ? 0 : 1); }

    std::mutex _mutex;
    std::condition_variable _available;
    JobQueue _normal;
    JobQueue _low;
    std::function<void()> _wake;
};

MainExecutor& mainImpl() {
    static MainExecutor* executor = new MainExecutor();  // lives for the whole process
    return *executor;
}

// ---------------------------------------------------------------------------------------
// Worker threads for the threaded mode: one pool that runs the concurrent executor's jobs
// and the serial executors' drains.

class WorkerPool {
public:
    // Threads start as work comes and no started thread is free, up to `count` of them.
    explicit WorkerPool(unsigned count) : _limit(count) {}
    ~WorkerPool() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _available.notify_all();
        for (auto& thread : _threads) thread.join();
    }
    void submit(std::function<void()> work) {
        {
            std::lock_guard lock(_mutex);
            _work.push_back(std::move(work));
            if (_idle < _work.size() && _threads.size() < _limit) _threads.emplace_back([this] { this->work(); });
        }
        _available.notify_one();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> next;
            {
                std::unique_lock lock(_mutex);
                ++_idle;
                _available.wait(lock, [this] { return _stopping || !_work.empty(); });
                --_idle;
                if (_work.empty()) return;
                next = std::move(_work.front());
                _work.pop_front();
            }
            next();
        }
    }

    const std::size_t _limit;
    std::mutex _mutex;
    std::condition_variable _available;
    std::deque<std::function<void()>> _work;
    std::size_t _idle = 0;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

std::mutex gPoolMutex;
std::unique_ptr<WorkerPool> gPool;

WorkerPool& pool() {
    std::lock_guard lock(gPoolMutex);
    if (!gPool) gPool = std::make_unique<WorkerPool>(std::max(2u, std::thread::hardware_concurrency()));
    return *gPool;
}

// ---------------------------------------------------------------------------------------
// Executors other than main. In deterministic mode they only queue, and the driver runs
// them; in threaded mode they hand their work to the pool.

class QueuedExecutor : public Executor {
public:
    using Executor::Executor;

    bool takeQueued(Job& job) {
        std::lock_guard lock(_mutex);
        if (_queue.empty()) return false;
        job = _queue.pop();
        return true;
    }
    // Returns whether any job was dropped.
    bool discardQueued() {
        std::deque<Job> dropped;
        {
            std::lock_guard lock(_mutex);
            dropped = _queue.takeAll();
        }
        return !dropped.empty();
    }

protected:
    void pushQueued(Job job) {
        std::lock_guard lock(_mutex);
        _queue.push(std::move(job));
    }

    std::mutex _mutex;
    JobQueue _queue;
};

class ConcurrentExecutor final : public QueuedExecutor {
public:
    ConcurrentExecutor() : QueuedExecutor("concurrent", false) {}

    void enqueue(Job job, Priority) override {
        if (gMode.load() == Mode::deterministic) {
            pushQueued(std::move(job));
            return;
        }
        pool().submit([this, job = std::move(job)]() mutable { runJob(this, job); });
    }
};

ConcurrentExecutor& concurrentImpl() {
    static ConcurrentExecutor* executor = new ConcurrentExecutor();  // lives for the whole process
    return *executor;
}

// One job at a time: in threaded mode a drain runs on the pool while work is queued, and
// only one drain exists at a time.
class SerialExecutor final : public QueuedExecutor, public std::enable_shared_from_this<SerialExecutor> {
public:
    explicit SerialExecutor(std::string name) : QueuedExecutor(std::move(name), false) {}

    void enqueue(Job job, Priority) override {
        bool startDrain = false;
        {
            std::lock_guard lock(_mutex);
            _queue.push(std::move(job));
            if (gMode.load() == Mode::threaded && !_draining) {
                _draining = true;
                startDrain = true;
            }
        }
        if (startDrain) {
            // The drain keeps the executor alive until the queue is empty.
            pool().submit([self = shared_from_this()] { self->drain(); });
        }
    }

private:
    void drain() {
        for (;;) {
            Job job;
            {
                std::lock_guard lock(_mutex);
                if (_queue.empty()) {
                    _draining = false;
                    return;
                }
                job = _queue.pop();
            }
            runJob(this, job);
        }
    }

    bool _draining = false;
};

std::mutex gSerialMutex;
std::vector<std::weak_ptr<SerialExecutor>> gSerialExecutors;

std::vector<std::shared_ptr<SerialExecutor>> liveSerialExecutors() {
    std::lock_guard lock(gSerialMutex);
    std::vector<std::shared_ptr<SerialExecutor>> live;
    std::erase_if(gSerialExecutors, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : gSerialExecutors) {
        if (auto executor = weak.lock()) live.push_back(std::move(executor));
    }
    return live;
}

// ---------------------------------------------------------------------------------------
// Timers and the clock.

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

class Timers {
public:
    Timers() : _origin(std::chrono::steady_clock::now()) {}
    ~Timers() { stopThread(); }

    Instant now() {
        if (gMode.load() == Mode::deterministic) {
            std::lock_guard lock(_mutex);
            return _virtualNow;
        }
        return std::chrono::duration_cast<Instant>(std::chrono::steady_clock::now() - _origin);
    }

    TimerHandle add(Instant deadline, std::shared_ptr<Executor> executor, Job job, Priority priority) {
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        {
            std::lock_guard lock(_mutex);
            TimerKey key{deadline, _nextSequence++};
            _timers.emplace(key, Timer{deadline, key.sequence, std::move(executor), priority, std::move(job),
                                       cancelled});
            if (gMode.load() == Mode::threaded && !_thread.joinable()) {
                _thread = std::thread([this] { runThread(); });
            }
        }
        _changed.notify_all();
        return TimerHandle(cancelled);
    }

    // Deterministic: moves the clock to the earliest timer due by `limit` and fires it.
    // Returns false when no timer is due by then.
    bool fireNextDue(Instant limit) {
        Timer timer;
        {
            std::lock_guard lock(_mutex);
            if (_timers.empty() || _timers.begin()->first.deadline > limit) return false;
            timer = std::move(_timers.begin()->second);
            _timers.erase(_timers.begin());
            _virtualNow = std::max(_virtualNow, timer.deadline);
        }
        fire(timer);
        return true;
    }

    std::optional<Instant> nextDeadline() {
        std::lock_guard lock(_mutex);
        for (const auto& [key, timer] : _timers) {
            if (!timer.cancelled->load()) return key.deadline;
        }
        return std::nullopt;
    }

    void setVirtualNow(Instant instant) {
        std::lock_guard lock(_mutex);
        _virtualNow = std::max(_virtualNow, instant);
    }

    // Drops every pending timer; returns whether there was one.
    bool discardAll() {
        std::map<TimerKey, Timer> dropped;
        {
            std::lock_guard lock(_mutex);
            dropped.swap(_timers);
        }
        return !dropped.empty();
    }

    void stopThread() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        if (_thread.joinable()) _thread.join();
    }

private:
    static void fire(Timer& timer) {
        if (timer.cancelled->load()) return;
        auto& executor = *timer.executor;
        executor.enqueue(
            [cancelled = timer.cancelled, job = std::move(timer.job), keep = std::move(timer.executor)]() {
                if (!cancelled->load()) job();
            },
            timer.priority);
    }

    void runThread() {
        std::unique_lock lock(_mutex);
        while (!_stopping) {
            if (_timers.empty()) {
                _changed.wait(lock);
                continue;
            }
            auto deadline = _timers.begin()->first.deadline;
            auto dueAt = _origin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline);
            if (std::chrono::steady_clock::now() < dueAt) {
                _changed.wait_until(lock, dueAt);
                continue;
            }
            Timer timer = std::move(_timers.begin()->second);
            _timers.erase(_timers.begin());
            lock.unlock();
            fire(timer);
            lock.lock();
        }
    }

    std::chrono::steady_clock::time_point _origin;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::map<TimerKey, Timer> _timers;
    std::uint64_t _nextSequence = 0;
    Instant _virtualNow{0};
    std::thread _thread;
    bool _stopping = false;
};

std::mutex gTimersMutex;
std::shared_ptr<Timers> gTimers = std::make_shared<Timers>();

std::shared_ptr<Timers> timers() {
    std::lock_guard lock(gTimersMutex);
    return gTimers;
}

// Round-robin position over the non-main executors in deterministic mode.
std::size_t gNextQueueIndex = 0;

std::mutex gResetHandlersMutex;
std::vector<std::function<void()>> gResetHandlers;

void runResetHandlers() {
    std::vector<std::function<void()>> handlers;
    {
        std::lock_guard lock(gResetHandlersMutex);
        handlers = gResetHandlers;
    }
    for (auto& handler : handlers) handler();
}

// Returns whether anything was dropped.
bool discardQueuedWork() {
    bool dropped = mainImpl().discardAll();
    dropped = concurrentImpl().discardQueued() || dropped;
    for (auto& serial : liveSerialExecutors()) dropped = serial->discardQueued() || dropped;
    dropped = timers()->discardAll() || dropped;
    return dropped;
}

bool runOneDeterministic() {
    Job job;
    if (mainImpl().take(job, /*includeLow=*/false)) {
        runJob(&mainExecutor(), job);
        return true;
    }
    std::vector<QueuedExecutor*> others{&concurrentImpl()};
    auto serials = liveSerialExecutors();
    for (auto& serial : serials) others.push_back(serial.get());
    for (std::size_t i = 0; i < others.size(); ++i) {
        auto* executor = others[(gNextQueueIndex + i) % others.size()];
        if (executor->takeQueued(job)) {
            gNextQueueIndex = (gNextQueueIndex + i + 1) % others.size();
            runJob(executor, job);
            return true;
        }
    }
    if (mainImpl().take(job, /*includeLow=*/true)) {
        runJob(&mainExecutor(), job);
        return true;
    }
    return false;
}

}  // namespace

bool Executor::isCurrent() const { return currentExecutor() == this; }

Executor& mainExecutor() { return mainImpl(); }
Executor& concurrentExecutor() { return concurrentImpl(); }

std::shared_ptr<Executor> makeSerialExecutor(std::string name) {
    auto executor = std::make_shared<SerialExecutor>(std::move(name));
    std::lock_guard lock(gSerialMutex);
    gSerialExecutors.push_back(executor);
    return executor;
}

std::shared_ptr<Executor> retainExecutor(Executor& executor) {
    if (auto* serial = dynamic_cast<SerialExecutor*>(&executor)) return serial->shared_from_this();
    // Main and the concurrent executor live for the whole process.
    return std::shared_ptr<Executor>(std::shared_ptr<Executor>(), &executor);
}

Executor* currentExecutor() {
    if (tlsCurrent) return tlsCurrent;
    return tlsIsMainThread ? &mainExecutor() : nullptr;
}

Instant now() { return timers()->now(); }

void TimerHandle::cancel() const {
    if (_cancelled) _cancelled->store(true);
}

TimerHandle scheduleAt(Instant deadline, Executor& executor, Job job, Priority priority) {
    return timers()->add(deadline, retainExecutor(executor), std::move(job), priority);
}

Mode mode() { return gMode.load(); }

void reset(Mode newMode) {
    // Stop the old world's threads before its queues are cleared. From here on work queued
    // by the teardown only queues: no new thread may start while the old world goes away.
    timers()->stopThread();
    gMode.store(Mode::deterministic);
    {
        std::unique_ptr<WorkerPool> old;
        {
            std::lock_guard lock(gPoolMutex);
            old = std::move(gPool);
        }
    }
    // Dropping a task or a job runs destructors that may queue more work or start tasks;
    // repeat until a pass drops nothing. The bound only guards against a destructor that
    // queues work forever.
    constexpr int kMaxTeardownPasses = 16;
    for (int pass = 0; pass < kMaxTeardownPasses; ++pass) {
        runResetHandlers();
        if (!discardQueuedWork()) break;
    }
    gMode.store(newMode);
    std::shared_ptr<Timers> oldTimers;
    {
        std::lock_guard lock(gTimersMutex);
        oldTimers = std::exchange(gTimers, std::make_shared<Timers>());
    }
    gNextQueueIndex = 0;
    tlsIsMainThread = true;
}

void addResetHandler(std::function<void()> handler) {
    std::lock_guard lock(gResetHandlersMutex);
    gResetHandlers.push_back(std::move(handler));
}

std::size_t runUntilIdle() {
    assert(mode() == Mode::deterministic);
    std::size_t count = 0;
    while (runOneDeterministic()) ++count;
    return count;
}

void advance(Duration by) {
    assert(mode() == Mode::deterministic);
    auto clock = timers();
    const Instant target = clock->now() + by;
    runUntilIdle();
    while (clock->fireNextDue(target)) runUntilIdle();
    clock->setVirtualNow(target);
    runUntilIdle();
}

std::optional<Instant> nextTimerDeadline() { return timers()->nextDeadline(); }

void adoptMainThread() { tlsIsMainThread = true; }

void setMainWakeHandler(std::function<void()> wake) { mainImpl().setWake(std::move(wake)); }

std::size_t drainMain() {
    // A bounded batch keeps the event loop responsive when jobs keep queueing more work;
    // whatever is left wakes the loop again.
    constexpr std::size_t kMaxJobsPerDrain = 4096;
    std::size_t count = 0;
    Job job;
    while (count < kMaxJobsPerDrain && mainImpl().take(job)) {
        runJob(&mainExecutor(), job);
        ++count;
    }
    if (mainImpl().pendingCount() > 0) mainImpl().notifyWaiters();
    return count;
}

void waitForMainWork(Duration timeout) { mainImpl().wait(timeout); }

}  // namespace runtime

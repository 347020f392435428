/*
 * Pending timers sit in two maps ordered by deadline and then by a sequence number, so timers with
 * equal deadlines fire in the order they were added. add() files each timer in _timers or, when
 * the host loop owns main's timers, in _mainTimers. Firing never runs a job directly: fire()
 * enqueues it on the timer's executor, which the wrapper keeps alive until the job runs.
 * Cancelling only sets a shared flag, and cancelled entries stay in the maps until they reach the
 * front or are taken and skipped. The process-wide instance is reached through timers() and
 * swapped by replaceTimers().
 */
#include "platform/runtime/ExecutorParts.h"
#include "platform/runtime/MainLoopTimers.h"

#include <algorithm>

// Timers and the continuous clock. In deterministic mode the clock is virtual and moves
// only through the driver's advance(); in threaded mode it is the real continuous clock
// and a timer thread, started with the first timer it keeps, fires timers as they fall due.
// A host loop may keep main's timers for itself (setMainLoopFiresTimers): it then fires
// them between its waits, and the timer thread sleeps until some other executor's timer.
namespace runtime {
namespace detail {

// _origin anchors the continuous clock: threaded now() and the deadlines in runThread() are both
// offsets from it, so Instant zero is when this Timers was made.
Timers::Timers() : _origin(std::chrono::steady_clock::now()) {}

Timers::~Timers() { stopThread(); }

Instant Timers::now() {
    // The virtual clock is read under the lock because fireNextDue() and setVirtualNow() move it
    // from the driver.
    if (mode() == Mode::deterministic) {
        std::lock_guard lock(_mutex);
        return _virtualNow;
    }
    return std::chrono::duration_cast<Instant>(std::chrono::steady_clock::now() - _origin);
}

TimerHandle Timers::add(Instant deadline, std::shared_ptr<Executor> executor, Job job, Priority priority) {
    // The flag is shared by the stored timer, the returned handle and fire()'s wrapper, so
    // cancel() reaches the timer wherever it is.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    bool wakeThread = false;
    bool wakeLoop = false;
    {
        std::lock_guard lock(_mutex);
        // The sequence breaks ties: two timers at 5 ms added as sequence 7 and then 8 fire 7
        // first.
        TimerKey key{deadline, _nextSequence++};
        const bool threaded = mode() == Mode::threaded;
        // In deterministic mode every timer goes to _timers, which only fireNextDue() drains.
        const bool forLoop = threaded && _loopFiresMain && executor->isMain();
        auto& timers = forLoop ? _mainTimers : _timers;
        const auto at =
            timers.emplace(key, Timer{deadline, key.sequence, std::move(executor), priority, std::move(job), cancelled})
                .first;
        // Whoever waits for the earliest timer only needs telling when this one comes first.
        const bool earliest = at == timers.begin();
        if (forLoop) {
            // The loop works out its wait after running main's work, so main itself never
            // needs to wake it.
            wakeLoop = earliest && !isOnMain();
        } else if (threaded) {
            // The thread starts lazily under the lock, so two first calls cannot both start it.
            if (!_thread.joinable()) _thread = std::thread([this] { runThread(); });
            wakeThread = earliest;
        }
    }
    if (wakeThread) _changed.notify_all();
    if (wakeLoop) mainImpl().notifyWaiters();
    return TimerHandle(cancelled);
}

bool Timers::fireNextDue(Instant limit) {
    Timer timer;
    {
        std::lock_guard lock(_mutex);
        // A cancelled timer at the front is still taken and reported as fired, though fire()
        // enqueues nothing for it.
        if (_timers.empty() || _timers.begin()->first.deadline > limit) return false;
        timer = std::move(_timers.begin()->second);
        _timers.erase(_timers.begin());
        // The virtual clock never goes back: firing a 3 ms timer with the clock at 5 ms leaves it
        // at 5 ms.
        _virtualNow = std::max(_virtualNow, timer.deadline);
    }
    fire(timer);
    return true;
}

std::optional<Instant> Timers::nextDeadline() {
    std::lock_guard lock(_mutex);
    std::optional<Instant> earliest;
    // Each map is sorted, so its first uncancelled entry is its earliest, and the break stops the
    // scan there.
    for (const auto* timers : {&_timers, &_mainTimers}) {
        for (const auto& [key, timer] : *timers) {
            if (timer.cancelled->load()) continue;
            if (!earliest || key.deadline < *earliest) earliest = key.deadline;
            break;
        }
    }
    return earliest;
}

void Timers::setVirtualNow(Instant instant) {
    std::lock_guard lock(_mutex);
    _virtualNow = std::max(_virtualNow, instant);
}

bool Timers::discardAll() {
    // The jobs are destroyed with these locals, after the lock is released.
    std::map<TimerKey, Timer> dropped;
    std::map<TimerKey, Timer> droppedMain;
    {
        std::lock_guard lock(_mutex);
        dropped.swap(_timers);
        droppedMain.swap(_mainTimers);
    }
    // Cancelled entries count too: true means either map held anything.
    return !dropped.empty() || !droppedMain.empty();
}

// The caller holds _mutex; the timers are returned so their jobs are destroyed outside it.
std::vector<Timer> Timers::takeCancelledFront(std::map<TimerKey, Timer>& timers) {
    std::vector<Timer> cancelled;
    while (!timers.empty() && timers.begin()->second.cancelled->load()) {
        cancelled.push_back(std::move(timers.begin()->second));
        timers.erase(timers.begin());
    }
    return cancelled;
}

void Timers::setLoopFiresMain(bool fires) {
    // Outside threaded mode the setting is ignored and every timer stays in _timers.
    if (mode() != Mode::threaded) return;
    bool wakeThread = false;
    {
        std::lock_guard lock(_mutex);
        if (_loopFiresMain == fires) return;
        _loopFiresMain = fires;
        if (fires) {
            // Main's pending timers move over so the thread stops firing them; extract() and
            // insert() move the nodes without touching the jobs.
            for (auto it = _timers.begin(); it != _timers.end();) {
                if (!it->second.executor->isMain()) {
                    ++it;
                    continue;
                }
                _mainTimers.insert(_timers.extract(it++));
            }
        } else {
            // The earliest deadline may now be one of main's, so the thread is woken, or started
            // if it never was.
            wakeThread = !_mainTimers.empty();
            _timers.merge(_mainTimers);
            if (wakeThread && !_thread.joinable()) _thread = std::thread([this] { runThread(); });
        }
    }
    if (wakeThread) _changed.notify_all();
}

std::size_t Timers::fireDueMain() {
    // The clock is read once, so a deadline that passes during the loop waits for the next call.
    const Instant current = now();
    std::vector<Timer> due;
    {
        std::lock_guard lock(_mutex);
        while (!_mainTimers.empty() && _mainTimers.begin()->first.deadline <= current) {
            due.push_back(std::move(_mainTimers.begin()->second));
            _mainTimers.erase(_mainTimers.begin());
        }
    }
    std::size_t fired = 0;
    for (auto& timer : due) {
        // The result counts only jobs actually enqueued.
        if (timer.cancelled->load()) continue;
        fire(timer);
        ++fired;
    }
    return fired;
}

std::optional<Duration> Timers::timeUntilNextMain() {
    const Instant current = now();
    std::vector<Timer> cancelled;
    std::optional<Duration> wait;
    {
        std::lock_guard lock(_mutex);
        cancelled = takeCancelledFront(_mainTimers);
        // A deadline already passed gives zero, never a negative wait.
        if (!_mainTimers.empty()) wait = std::max(Duration::zero(), _mainTimers.begin()->first.deadline - current);
    }
    // `cancelled` goes here, outside the lock: a job's captures may start timers as they go.
    return wait;
}

void Timers::stopThread() {
    {
        std::lock_guard lock(_mutex);
        // Setting _stopping under the lock keeps runThread() from missing it between its check and
        // its wait.
        _stopping = true;
    }
    _changed.notify_all();
    if (_thread.joinable()) _thread.join();
}

void Timers::fire(Timer& timer) {
    if (timer.cancelled->load()) return;
    auto& executor = *timer.executor;
    executor.enqueue(
        [cancelled = timer.cancelled, job = std::move(timer.job), keep = std::move(timer.executor)]() {
            if (!cancelled->load()) job();
        },
        timer.priority);
}

void Timers::runThread() {
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        // A cancelled timer is nothing to wake for.
        if (auto cancelled = takeCancelledFront(_timers); !cancelled.empty()) {
            lock.unlock();
            cancelled.clear();
            lock.lock();
            continue;
        }
        if (_timers.empty()) {
            // With nothing pending, the thread sleeps until a notify from add(),
            // setLoopFiresMain() or stopThread().
            _changed.wait(lock);
            continue;
        }
        auto deadline = _timers.begin()->first.deadline;
        // Adding the offset back to _origin gives the steady-clock time to wait until.
        auto dueAt = _origin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline);
        if (std::chrono::steady_clock::now() < dueAt) {
            // A notify for an earlier timer ends the wait early, and the loop then reads the front
            // again.
            _changed.wait_until(lock, dueAt);
            continue;
        }
        Timer timer = std::move(_timers.begin()->second);
        _timers.erase(_timers.begin());
        // The lock is dropped while the timer goes to its executor, so add() and other callers are
        // not held up.
        lock.unlock();
        fire(timer);
        lock.lock();
    }
}

namespace {

std::mutex gTimersMutex;
std::shared_ptr<Timers> gTimers = std::make_shared<Timers>();

}  // namespace

std::shared_ptr<Timers> timers() {
    std::lock_guard lock(gTimersMutex);
    return gTimers;
}

void replaceTimers() {
    std::shared_ptr<Timers> old;
    {
        std::lock_guard lock(gTimersMutex);
        // The old instance is released after the mutex is unlocked. If that is the last reference,
        // its destructor joins its thread there.
        old = std::exchange(gTimers, std::make_shared<Timers>());
    }
}

}  // namespace detail

Instant now() { return detail::timers()->now(); }

void TimerHandle::cancel() const {
    // A handle without a flag makes cancel() do nothing.
    if (_cancelled) _cancelled->store(true);
}

TimerHandle scheduleAt(Instant deadline, Executor& executor, Job job, Priority priority) {
    // The timer holds the executor through a shared pointer until its job runs.
    return detail::timers()->add(deadline, retainExecutor(executor), std::move(job), priority);
}

void setMainLoopFiresTimers(bool fires) { detail::timers()->setLoopFiresMain(fires); }

std::size_t fireDueMainTimers() { return detail::timers()->fireDueMain(); }

std::optional<Duration> timeUntilNextMainTimer() { return detail::timers()->timeUntilNextMain(); }

}  // namespace runtime

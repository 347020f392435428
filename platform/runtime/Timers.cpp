#include "platform/runtime/ExecutorParts.h"

#include <algorithm>

// Timers and the continuous clock. In deterministic mode the clock is virtual and moves
// only through the driver's advance(); in threaded mode it is the real continuous clock
// and a timer thread, started with the first timer, fires timers as they fall due.
namespace runtime {
namespace detail {

Timers::Timers() : _origin(std::chrono::steady_clock::now()) {}

Timers::~Timers() { stopThread(); }

Instant Timers::now() {
    if (mode() == Mode::deterministic) {
        std::lock_guard lock(_mutex);
        return _virtualNow;
    }
    return std::chrono::duration_cast<Instant>(std::chrono::steady_clock::now() - _origin);
}

TimerHandle Timers::add(Instant deadline, std::shared_ptr<Executor> executor, Job job, Priority priority) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    {
        std::lock_guard lock(_mutex);
        TimerKey key{deadline, _nextSequence++};
        _timers.emplace(key, Timer{deadline, key.sequence, std::move(executor), priority, std::move(job), cancelled});
        if (mode() == Mode::threaded && !_thread.joinable()) {
            _thread = std::thread([this] { runThread(); });
        }
    }
    _changed.notify_all();
    return TimerHandle(cancelled);
}

bool Timers::fireNextDue(Instant limit) {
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

std::optional<Instant> Timers::nextDeadline() {
    std::lock_guard lock(_mutex);
    for (const auto& [key, timer] : _timers) {
        if (!timer.cancelled->load()) return key.deadline;
    }
    return std::nullopt;
}

void Timers::setVirtualNow(Instant instant) {
    std::lock_guard lock(_mutex);
    _virtualNow = std::max(_virtualNow, instant);
}

bool Timers::discardAll() {
    std::map<TimerKey, Timer> dropped;
    {
        std::lock_guard lock(_mutex);
        dropped.swap(_timers);
    }
    return !dropped.empty();
}

void Timers::stopThread() {
    {
        std::lock_guard lock(_mutex);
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
        old = std::exchange(gTimers, std::make_shared<Timers>());
    }
}

}  // namespace detail

Instant now() { return detail::timers()->now(); }

void TimerHandle::cancel() const {
    if (_cancelled) _cancelled->store(true);
}

TimerHandle scheduleAt(Instant deadline, Executor& executor, Job job, Priority priority) {
    return detail::timers()->add(deadline, retainExecutor(executor), std::move(job), priority);
}

}  // namespace runtime

#include "platform/runtime/ExecutorParts.h"

// The main actor: a normal, a low and an idle band, each first in, first out. The deterministic
// driver drains it in tests; in threaded mode the host's event loop does, told by the wake
// handler that work has arrived.
namespace runtime {
namespace detail {

void MainExecutor::pushNormal(Job job) {
    _normal.push(std::move(job));
    ++_normalQueued;
}

void MainExecutor::wakeWaiters(const std::function<void()>& wake) {
    _available.notify_all();
    if (wake) wake();
}

void MainExecutor::enqueue(Job job, Priority priority) {
    std::function<void()> wake;
    {
        std::lock_guard lock(_mutex);
        if (priority == Priority::low)
            _low.push(std::move(job));
        else if (priority == Priority::idle)
            _idle.push(std::move(job));
        else
            pushNormal(std::move(job));
        wake = _wake;
    }
    wakeWaiters(wake);
}

void MainExecutor::enqueueForNextTurn(Job job) {
    std::function<void()> wake;
    {
        std::lock_guard lock(_mutex);
        _turnStarts.push_back(_normalQueued);
        pushNormal(std::move(job));
        wake = _wake;
    }
    wakeWaiters(wake);
}

bool MainExecutor::nextStartsTurn() {
    std::lock_guard lock(_mutex);
    return normalStartsTurn();
}

bool MainExecutor::take(Job& job, bool includeLow, bool withinTurn) {
    std::lock_guard lock(_mutex);
    if (withinTurn && normalStartsTurn()) return false;
    if (!_normal.empty()) {
        job = _normal.pop();
        if (!_turnStarts.empty() && _turnStarts.front() == _normalTaken) _turnStarts.pop_front();
        ++_normalTaken;
        return true;
    }
    if (!includeLow) return false;
    if (!_low.empty()) {
        job = _low.pop();
        return true;
    }
    if (!_idle.empty()) {
        job = _idle.pop();
        return true;
    }
    return false;
}

std::size_t MainExecutor::pendingCount() {
    std::lock_guard lock(_mutex);
    return _pending();
}

void MainExecutor::setWake(std::function<void()> wake) {
    std::lock_guard lock(_mutex);
    _wake = std::move(wake);
}

void MainExecutor::wait(Duration timeout) {
    std::unique_lock lock(_mutex);
    _available.wait_for(lock, timeout, [this] { return _pending() > 0; });
}

bool MainExecutor::discardAll() {
    std::deque<Job> normal, low, idle;
    {
        std::lock_guard lock(_mutex);
        normal = _normal.takeAll();
        _normalTaken = _normalQueued;
        _turnStarts.clear();
        low = _low.takeAll();
        idle = _idle.takeAll();
    }
    return !normal.empty() || !low.empty() || !idle.empty();
}

void MainExecutor::notifyWaiters() {
    std::function<void()> wake;
    {
        std::lock_guard lock(_mutex);
        wake = _wake;
    }
    wakeWaiters(wake);
}

MainExecutor& mainImpl() {
    static MainExecutor* executor = new MainExecutor();  // lives for the whole process
    return *executor;
}

}  // namespace detail

Executor& mainExecutor() { return detail::mainImpl(); }

void enqueueMainForNextTurn(Job job) { detail::mainImpl().enqueueForNextTurn(std::move(job)); }

void setMainWakeHandler(std::function<void()> wake) { detail::mainImpl().setWake(std::move(wake)); }

std::size_t drainMain() {
    // A bounded batch keeps the event loop responsive when jobs keep queueing more work;
    // whatever is left wakes the loop again.
    constexpr std::size_t kMaxJobsPerDrain = 4096;
    auto& main = detail::mainImpl();
    std::size_t count = 0;
    Job job;
    // The loop shows its frame before it runs work queued for its next turn.
    while (count < kMaxJobsPerDrain && main.take(job, true, count > 0)) {
        detail::runJob(&main, job);
        ++count;
    }
    if (main.pendingCount() > 0) main.notifyWaiters();
    return count;
}

void waitForMainWork(Duration timeout) { detail::mainImpl().wait(timeout); }

}  // namespace runtime

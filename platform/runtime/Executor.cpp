#include "platform/runtime/Executor.h"

#include "platform/runtime/ExecutorParts.h"

#include <atomic>

// The executor a thread runs, the runtime's mode, and reset(), which stops one runtime and
// starts the next. The executors themselves, the worker pool, the timers and the
// deterministic driver each have their own file (ExecutorParts.h lists them).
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

std::atomic<Mode> gMode{Mode::threaded};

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
    bool dropped = detail::mainImpl().discardAll();
    dropped = detail::concurrentImpl().discardQueued() || dropped;
    for (auto& serial : detail::liveSerialExecutors()) dropped = serial->discardQueued() || dropped;
    dropped = detail::timers()->discardAll() || dropped;
    return dropped;
}

}  // namespace

void detail::runJob(Executor* executor, Job& job) {
    CurrentExecutorScope scope(executor);
    job();
}

bool Executor::isCurrent() const { return currentExecutor() == this; }

Executor* currentExecutor() {
    if (tlsCurrent) return tlsCurrent;
    return tlsIsMainThread ? &mainExecutor() : nullptr;
}

void adoptMainThread() { tlsIsMainThread = true; }

Mode mode() { return gMode.load(); }

void reset(Mode newMode) {
    // Stop the old world's threads before its queues are cleared. From here on work queued
    // by the teardown only queues: no new thread may start while the old world goes away.
    detail::timers()->stopThread();
    gMode.store(Mode::deterministic);
    detail::stopWorkerPool();
    // Dropping a task or a job runs destructors that may queue more work or start tasks;
    // repeat until a pass drops nothing. The bound only guards against a destructor that
    // queues work forever.
    constexpr int kMaxTeardownPasses = 16;
    for (int pass = 0; pass < kMaxTeardownPasses; ++pass) {
        runResetHandlers();
        if (!discardQueuedWork()) break;
    }
    gMode.store(newMode);
    detail::replaceTimers();
    detail::resetDriverTurn();
    tlsIsMainThread = true;
}

void addResetHandler(std::function<void()> handler) {
    std::lock_guard lock(gResetHandlersMutex);
    gResetHandlers.push_back(std::move(handler));
}

}  // namespace runtime

#pragma once

#include "platform/runtime/Executor.h"

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Internal machinery of tasks. Pane code uses Task, Async, sleep, hop and AsyncStream; the
// types here are shared by those so that every suspension point wakes a task the same way.
namespace runtime::detail {

class Wakeup;

// The type-independent part of one task: identity, executor, cancellation, completion and
// the coroutine frame. Shared by Task handles, by whatever will resume the task, and by
// the registry of unfinished tasks, which keeps a suspended task alive until it finishes
// or the runtime is reset. Its own state is guarded for use from any thread.
class TaskCore : public std::enable_shared_from_this<TaskCore> {
public:
    TaskCore(Executor& executor, Priority priority);
    virtual ~TaskCore();
    TaskCore(const TaskCore&) = delete;
    TaskCore& operator=(const TaskCore&) = delete;

    // Identity and placement.
    std::uint64_t id() const { return _id; }
    Executor& executor() const { return *_executor.load(); }
    Priority priority() const { return _priority; }
    // Moves the task to `executor`; it resumes there from now on.
    void setExecutor(Executor& executor);

    // Cancellation. The handler is what wakes the task from its current suspension point;
    // it runs at most once, on the cancelling thread.
    void cancel();
    bool isCancelled() const { return _cancelled.load(); }
    // Returns false, storing nothing, when the task is already cancelled.
    bool setCancelHandler(std::function<void()> handler);
    void clearCancelHandler();

    // Running. launch() registers the task and queues its first job.
    void launch(std::coroutine_handle<> root);
    // Resumes `handle` (a frame of this task) right here; does nothing for a dropped task.
    void resume(std::coroutine_handle<> handle);
    // Queues a job on the task's executor that resumes `handle`.
    void post(std::coroutine_handle<> handle);
    // Called from the root frame's final suspension: destroys the frame and forgets the task.
    void finishRun();
    // Destroys the frame of a task that will never run again (reset). Waiters are dropped too.
    void abandon();

    // Completion, for awaiting the result.
    bool isFinished() const;
    // Returns false when the task has already finished; the waiter is then not stored.
    bool addWaiter(std::shared_ptr<Wakeup> waiter);

protected:
    // Called by the typed state once its result is stored; wakes every waiter.
    void markFinished();

private:
    const std::uint64_t _id;
    std::atomic<Executor*> _executor;
    std::shared_ptr<Executor> _executorKeepAlive;  // written only by the task's own code
    const Priority _priority;
    std::atomic<bool> _cancelled{false};
    std::atomic<bool> _abandoned{false};

    mutable std::mutex _mutex;
    std::function<void()> _cancelHandler;
    std::vector<std::shared_ptr<Wakeup>> _waiters;
    bool _finished = false;
    std::coroutine_handle<> _root;
};

// One suspension of a task, resumed at most once however many sources race to wake it
// (a timer, a cancellation, a producer). It remembers the executor the task suspended on,
// so that the task always resumes on its own executor.
class Wakeup {
public:
    Wakeup(std::shared_ptr<TaskCore> task, std::coroutine_handle<> handle);

    // The first caller wins and must then call post() or resumeHere().
    bool claim() { return !_claimed.exchange(true); }
    void post();
    // Only from a job that already runs on the remembered executor.
    void resumeHere();
    Executor& executor() const { return *_executor; }
    TaskCore& task() const { return *_task; }

private:
    std::shared_ptr<TaskCore> _task;
    std::coroutine_handle<> _handle;
    std::shared_ptr<Executor> _executor;
    std::atomic<bool> _claimed{false};
};

// The timer of one timed suspension, reachable from the cancellation handler, which may
// run before the timer exists or while it fires on another thread.
class TimerSlot {
public:
    void cancel();
    void set(TimerHandle timer);

private:
    std::mutex _mutex;
    TimerHandle _handle;
    bool _cancelled = false;
};

// The task whose frame runs on this thread, or null outside tasks.
TaskCore* currentTask();
// Like currentTask(), for awaits that only make sense inside a task.
TaskCore& requireCurrentTask(const char* what);

}  // namespace runtime::detail

#include "platform/runtime/TaskCore.h"

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace runtime::detail {

namespace {

thread_local TaskCore* tlsCurrentTask = nullptr;

std::atomic<std::uint64_t> gNextTaskID{1};

// Every task that has been launched and has not finished. A suspended task is often
// reachable only through a cycle (its frame holds the stream whose buffer holds its
// wakeup), so this is what keeps it alive, and what lets reset drop it.
class Registry {
public:
    Registry() {
        addResetHandler([this] { abandonAll(); });
    }

    void add(std::shared_ptr<TaskCore> task) {
        std::lock_guard lock(_mutex);
        TaskCore* key = task.get();
        _tasks.emplace(key, std::move(task));
    }

    void remove(TaskCore* task) {
        std::shared_ptr<TaskCore> removed;
        std::lock_guard lock(_mutex);
        auto found = _tasks.find(task);
        if (found == _tasks.end()) return;
        removed = std::move(found->second);
        _tasks.erase(found);
    }

private:
    void abandonAll() {
        std::unordered_map<TaskCore*, std::shared_ptr<TaskCore>> tasks;
        {
            std::lock_guard lock(_mutex);
            tasks.swap(_tasks);
        }
        for (auto& [key, task] : tasks) task->abandon();
    }

    std::mutex _mutex;
    std::unordered_map<TaskCore*, std::shared_ptr<TaskCore>> _tasks;
};

Registry& registry() {
    // Lives for the whole process: unfinished tasks must stay reachable until a reset
    // drops them, even while static objects are destroyed at exit.
    static Registry* instance = new Registry();
    return *instance;
}

}  // namespace

// ---------------------------------------------------------------------------------------

TaskCore::TaskCore(Executor& executor, Priority priority)
    : _id(gNextTaskID.fetch_add(1)),
      _executor(&executor),
      _executorKeepAlive(retainExecutor(executor)),
      _priority(priority) {}

TaskCore::~TaskCore() {
    // Only a task that was never launched can still own a frame here.
    if (_root) _root.destroy();
}

void TaskCore::setExecutor(Executor& executor) {
    _executorKeepAlive = retainExecutor(executor);
    _executor.store(&executor);
}

void TaskCore::cancel() {
    if (_cancelled.exchange(true)) return;
    std::function<void()> handler;
    {
        std::lock_guard lock(_mutex);
        handler = std::exchange(_cancelHandler, nullptr);
    }
    if (handler) handler();
}

bool TaskCore::setCancelHandler(std::function<void()> handler) {
    std::lock_guard lock(_mutex);
    if (_cancelled.load()) return false;
    _cancelHandler = std::move(handler);
    return true;
}

void TaskCore::clearCancelHandler() {
    std::function<void()> handler;
    std::lock_guard lock(_mutex);
    handler = std::exchange(_cancelHandler, nullptr);
}

void TaskCore::launch(std::coroutine_handle<> root) {
    {
        std::lock_guard lock(_mutex);
        _root = root;
    }
    registry().add(shared_from_this());
    post(root);
}

void TaskCore::resume(std::coroutine_handle<> handle) {
    if (_abandoned.load()) return;
    // The frame may finish and the registry let go of the task while it runs.
    auto self = shared_from_this();
    TaskCore* previous = std::exchange(tlsCurrentTask, this);
    handle.resume();
    tlsCurrentTask = previous;
}

void TaskCore::post(std::coroutine_handle<> handle) {
    executor().enqueue([self = shared_from_this(), handle] { self->resume(handle); }, _priority);
}

void TaskCore::finishRun() {
    auto self = shared_from_this();
    std::coroutine_handle<> root;
    {
        std::lock_guard lock(_mutex);
        root = std::exchange(_root, {});
    }
    if (root) root.destroy();
    registry().remove(this);
}

void TaskCore::abandon() {
    _abandoned.store(true);
    std::coroutine_handle<> root;
    std::function<void()> handler;
    std::vector<std::shared_ptr<Wakeup>> waiters;
    {
        std::lock_guard lock(_mutex);
        root = std::exchange(_root, {});
        handler = std::exchange(_cancelHandler, nullptr);
        waiters.swap(_waiters);
    }
    // Destroying the frame runs the destructors of everything the task held.
    if (root) root.destroy();
}

bool TaskCore::isFinished() const {
    std::lock_guard lock(_mutex);
    return _finished;
}

bool TaskCore::addWaiter(std::shared_ptr<Wakeup> waiter) {
    std::lock_guard lock(_mutex);
    if (_finished) return false;
    _waiters.push_back(std::move(waiter));
    return true;
}

void TaskCore::markFinished() {
    std::vector<std::shared_ptr<Wakeup>> waiters;
    std::function<void()> handler;
    {
        std::lock_guard lock(_mutex);
        _finished = true;
        waiters.swap(_waiters);
        handler = std::exchange(_cancelHandler, nullptr);
    }
    for (auto& waiter : waiters) {
        if (waiter->claim()) waiter->post();
    }
}

// ---------------------------------------------------------------------------------------

Wakeup::Wakeup(std::shared_ptr<TaskCore> task, std::coroutine_handle<> handle)
    : _task(std::move(task)), _handle(handle), _executor(retainExecutor(_task->executor())) {}

void Wakeup::post() {
    _executor->enqueue([task = _task, handle = _handle] { task->resume(handle); }, _task->priority());
}

void Wakeup::resumeHere() { _task->resume(_handle); }

void TimerSlot::cancel() {
    std::lock_guard lock(_mutex);
    _cancelled = true;
    _handle.cancel();
}

void TimerSlot::set(TimerHandle timer) {
    std::lock_guard lock(_mutex);
    _handle = std::move(timer);
    if (_cancelled) _handle.cancel();
}

TaskCore* currentTask() { return tlsCurrentTask; }

TaskCore& requireCurrentTask(const char* what) {
    if (!tlsCurrentTask) throw std::logic_error(std::string(what) + " outside a task");
    return *tlsCurrentTask;
}

}  // namespace runtime::detail

#include "platform/runtime/ExecutorParts.h"

// The executors other than main: the shared concurrent executor and the serial executors
// that global actors keep. In deterministic mode they only queue and the driver runs them;
// in threaded mode they hand their work to the worker pool.
namespace runtime {
namespace detail {

bool QueuedExecutor::takeQueued(Job& job) {
    std::lock_guard lock(_mutex);
    if (_queue.empty()) return false;
    job = _queue.pop();
    return true;
}

bool QueuedExecutor::discardQueued() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(_mutex);
        dropped = _queue.takeAll();
    }
    return !dropped.empty();
}

void QueuedExecutor::pushQueued(Job job) {
    std::lock_guard lock(_mutex);
    _queue.push(std::move(job));
}

namespace {

class ConcurrentExecutor final : public QueuedExecutor {
public:
    ConcurrentExecutor() : QueuedExecutor("concurrent", false) {}

    void enqueue(Job job, Priority) override {
        if (mode() == Mode::deterministic) {
            pushQueued(std::move(job));
            return;
        }
        submitToPool([this, job = std::move(job)]() mutable { runJob(this, job); });
    }
};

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
            if (mode() == Mode::threaded && !_draining) {
                _draining = true;
                startDrain = true;
            }
        }
        if (startDrain) {
            // The drain keeps the executor alive until the queue is empty.
            submitToPool([self = shared_from_this()] { self->drain(); });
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

}  // namespace

QueuedExecutor& concurrentImpl() {
    static ConcurrentExecutor* executor = new ConcurrentExecutor();  // lives for the whole process
    return *executor;
}

std::vector<std::shared_ptr<QueuedExecutor>> liveSerialExecutors() {
    std::lock_guard lock(gSerialMutex);
    std::vector<std::shared_ptr<QueuedExecutor>> live;
    std::erase_if(gSerialExecutors, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : gSerialExecutors) {
        if (auto executor = weak.lock()) live.push_back(std::move(executor));
    }
    return live;
}

}  // namespace detail

Executor& concurrentExecutor() { return detail::concurrentImpl(); }

std::shared_ptr<Executor> makeSerialExecutor(std::string name) {
    auto executor = std::make_shared<detail::SerialExecutor>(std::move(name));
    std::lock_guard lock(detail::gSerialMutex);
    detail::gSerialExecutors.push_back(executor);
    return executor;
}

std::shared_ptr<Executor> retainExecutor(Executor& executor) {
    if (auto* serial = dynamic_cast<detail::SerialExecutor*>(&executor)) return serial->shared_from_this();
    // Main and the concurrent executor live for the whole process.
    return std::shared_ptr<Executor>(std::shared_ptr<Executor>(), &executor);
}

}  // namespace runtime

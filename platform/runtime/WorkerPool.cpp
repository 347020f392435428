#include "platform/runtime/ExecutorParts.h"

#include <algorithm>

// The worker threads of the threaded mode: one pool that runs the concurrent executor's
// jobs and the serial executors' drains. Made on first use; reset() stops it.
namespace runtime::detail {
namespace {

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

}  // namespace

void submitToPool(std::function<void()> work) { pool().submit(std::move(work)); }

void stopWorkerPool() {
    std::unique_ptr<WorkerPool> old;
    {
        std::lock_guard lock(gPoolMutex);
        old = std::move(gPool);
    }
    // `old` joins its threads here, outside the lock.
}

}  // namespace runtime::detail

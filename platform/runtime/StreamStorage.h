#pragma once

#include "platform/runtime/Executor.h"
#include "platform/runtime/TaskCore.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace runtime {

// How a stream keeps the elements its reader has not taken yet: all of them, or only the
// newest `limit` (older ones are dropped as newer ones arrive).
struct Buffering {
    static Buffering unbounded() { return Buffering{false, 0}; }
    static Buffering newest(std::size_t limit) { return Buffering{true, limit}; }

    bool isBounded = false;
    std::size_t limit = 0;
};

namespace detail {

// The state an AsyncStream shares between its continuation (any thread) and its one
// reader. Guarded by its own mutex; wake-ups, element destructors and the termination
// handler always run outside it.
template <class T>
class StreamStorage {
public:
    struct Element {
        T value;
        Instant arrival;
    };
    enum class Poll { element, empty, ended };

    // The last continuation going away finishes the stream; the last reader copy going
    // away terminates it.
    struct ProducerToken {
        explicit ProducerToken(std::shared_ptr<StreamStorage> owner) : storage(std::move(owner)) {}
        std::shared_ptr<StreamStorage> storage;
        ~ProducerToken() { storage->finish(); }
    };
    struct ConsumerToken {
        explicit ConsumerToken(std::shared_ptr<StreamStorage> owner) : storage(std::move(owner)) {}
        std::shared_ptr<StreamStorage> storage;
        ~ConsumerToken() { storage->terminate(); }
    };

    explicit StreamStorage(Buffering buffering) : _buffering(buffering) {}

    void yield(T value) {
        std::optional<Element> dropped;
        std::shared_ptr<Wakeup> waiter;
        bool wakeReader = false;
        {
            std::lock_guard lock(_mutex);
            if (_finished || _terminated) return;
            Element element{std::move(value), now()};
            waiter = std::move(_waiter);
            // A waiter that a timeout or a cancellation has already claimed is stale.
            if (waiter && waiter->claim()) {
                _handoff.emplace(std::move(element));
                wakeReader = true;
            } else if (!_buffering.isBounded) {
                _buffer.push_back(std::move(element));
            } else if (_buffering.limit == 0) {
                dropped.emplace(std::move(element));
            } else {
                if (_buffer.size() == _buffering.limit) {
                    dropped.emplace(std::move(_buffer.front()));
                    _buffer.pop_front();
                }
                _buffer.push_back(std::move(element));
            }
        }
        if (wakeReader) waiter->post();
    }

    void finish() { end(false); }
    void terminate() { end(true); }

    void setOnTermination(std::function<void()> handler) {
        bool runNow = false;
        {
            std::lock_guard lock(_mutex);
            runNow = _finished || _terminated;
            if (!runNow) _onTermination = std::move(handler);
        }
        if (runNow && handler) handler();
    }

    // Reader side.
    Poll poll(std::optional<Element>& out) {
        std::lock_guard lock(_mutex);
        if (_handoff) {
            out = std::exchange(_handoff, std::nullopt);
            return Poll::element;
        }
        if (!_buffer.empty()) {
            out.emplace(std::move(_buffer.front()));
            _buffer.pop_front();
            return Poll::element;
        }
        return _finished || _terminated ? Poll::ended : Poll::empty;
    }
    // Stores the reader's waiter, unless there is something to read (or the end) already.
    bool wait(std::shared_ptr<Wakeup> waiter) {
        std::lock_guard lock(_mutex);
        if (_handoff || !_buffer.empty() || _finished || _terminated) return false;
        _waiter = std::move(waiter);
        return true;
    }
    void dropWaiter() {
        std::shared_ptr<Wakeup> waiter;
        std::lock_guard lock(_mutex);
        waiter = std::move(_waiter);
    }

private:
    void end(bool terminate) {
        std::deque<Element> dropped;
        std::optional<Element> droppedHandoff;
        std::shared_ptr<Wakeup> reader;
        std::function<void()> onTermination;
        {
            std::lock_guard lock(_mutex);
            if (_terminated || (_finished && !terminate)) return;
            _finished = true;
            if (terminate) {
                _terminated = true;
                dropped.swap(_buffer);
                droppedHandoff = std::exchange(_handoff, std::nullopt);
            }
            reader = std::move(_waiter);
            onTermination = std::exchange(_onTermination, nullptr);
        }
        if (reader && reader->claim()) reader->post();
        if (onTermination) onTermination();
    }

    std::mutex _mutex;
    const Buffering _buffering;
    std::deque<Element> _buffer;
    std::optional<Element> _handoff;  // for the reader that was waiting when it arrived
    bool _finished = false;
    bool _terminated = false;
    std::shared_ptr<Wakeup> _waiter;
    std::function<void()> _onTermination;
};

}  // namespace detail

}  // namespace runtime

#pragma once

#include "platform/runtime/Executor.h"
#include "platform/runtime/StreamStorage.h"
#include "platform/runtime/TaskCore.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace runtime {

// What a timed read of a stream gives: an element (with the instant it was added), the
// deadline passing first, or the end of the stream.
template <class T>
struct StreamEvent {
    enum class Kind { element, timedOut, ended };
    Kind kind = Kind::ended;
    std::optional<T> element;
    Instant arrival{};
};

// An asynchronous sequence fed through its continuation. Adding never blocks and never
// waits for the reader; what the reader has not taken yet is kept by the buffering policy,
// except that an element added while the reader waits goes straight to it. One task reads
// it (`while (auto element = co_await stream.next())`), resuming on its own executor; copies
// of the stream share the one reader's place. The sequence ends after finish() (once the
// buffer is read), when the last continuation goes away, or when the reading task is
// cancelled (buffered elements are then dropped). The continuation may be used from any
// thread.
template <class T>
class AsyncStream {
public:
    using Storage = detail::StreamStorage<T>;

    class Continuation {
    public:
        // Dropped after the stream has ended.
        void yield(T value) const { _storage->yield(std::move(value)); }
        void finish() const { _storage->finish(); }
        // Runs once, on the thread that ends the stream (finish, cancellation, or the
        // reader going away).
        void setOnTermination(std::function<void()> handler) const { _storage->setOnTermination(std::move(handler)); }

    private:
        friend class AsyncStream;
        explicit Continuation(std::shared_ptr<Storage> storage)
            : _storage(storage), _producer(std::make_shared<typename Storage::ProducerToken>(std::move(storage))) {}

        std::shared_ptr<Storage> _storage;
        std::shared_ptr<typename Storage::ProducerToken> _producer;
    };

    static std::pair<AsyncStream, Continuation> make(Buffering buffering = Buffering::unbounded()) {
        auto storage = std::make_shared<Storage>(buffering);
        return {AsyncStream(storage), Continuation(storage)};
    }

    template <bool kTimed>
    class ReadAwaiter;
    // `co_await stream.next()`: the next element, or nullopt once the stream has ended.
    ReadAwaiter<false> next() const { return ReadAwaiter<false>(_storage, std::nullopt); }
    // `co_await stream.nextEvent()`: the next element with its arrival, or the end.
    ReadAwaiter<true> nextEvent() const { return ReadAwaiter<true>(_storage, std::nullopt); }
    // `co_await stream.nextUntil(deadline)`: like nextEvent(), but gives up at `deadline`.
    ReadAwaiter<true> nextUntil(Instant deadline) const { return ReadAwaiter<true>(_storage, deadline); }

private:
    explicit AsyncStream(std::shared_ptr<Storage> storage)
        : _storage(storage), _consumer(std::make_shared<typename Storage::ConsumerToken>(std::move(storage))) {}

    std::shared_ptr<Storage> _storage;
    std::shared_ptr<typename Storage::ConsumerToken> _consumer;
};

// One read of a stream by the task awaiting it: gives an optional element, or with
// `kTimed` a StreamEvent. Lives in the reading task's frame while the task waits.
template <class T>
template <bool kTimed>
class AsyncStream<T>::ReadAwaiter {
public:
    ReadAwaiter(std::shared_ptr<Storage> storage, std::optional<Instant> deadline)
        : _storage(std::move(storage)), _deadline(deadline) {}
    ReadAwaiter(const ReadAwaiter&) = delete;
    ReadAwaiter& operator=(const ReadAwaiter&) = delete;
    // A reader whose frame is destroyed while it waits (a runtime reset) leaves no waiter.
    ~ReadAwaiter() {
        if (_timer) _storage->dropWaiter();
    }

    bool await_ready() const noexcept { return false; }

    bool await_suspend(std::coroutine_handle<> caller) {
        auto& task = detail::requireCurrentTask("AsyncStream::next()");
        if (task.isCancelled()) return false;
        if (_deadline && *_deadline <= now()) return false;
        // Everything the wake-up paths need is copied out first: once the waiter is stored
        // the task may resume on another thread, and this frame must no longer be touched.
        auto storage = _storage;
        const std::optional<Instant> deadline = _deadline;
        auto wakeup = std::make_shared<detail::Wakeup>(task.shared_from_this(), caller);
        auto timer = std::make_shared<detail::TimerSlot>();
        _timer = timer;
        auto wakeOnCancel = [storage, timer] {
            timer->cancel();
            storage->terminate();
        };
        if (!task.setCancelHandler(wakeOnCancel)) return false;
        if (!storage->wait(wakeup)) {
            task.clearCancelHandler();
            return false;
        }
        if (deadline) {
            timer->set(scheduleAt(
                *deadline, wakeup->executor(),
                [wakeup] {
                    if (wakeup->claim()) wakeup->resumeHere();
                },
                task.priority()));
        }
        return true;
    }

    auto await_resume() {
        if (auto* task = detail::currentTask()) {
            task->clearCancelHandler();
            if (task->isCancelled()) _storage->terminate();
        }
        if (_timer) _timer->cancel();
        _storage->dropWaiter();
        std::optional<typename Storage::Element> element;
        const auto poll = _storage->poll(element);
        if constexpr (kTimed) {
            StreamEvent<T> event;
            if (poll == Storage::Poll::element) {
                event.kind = StreamEvent<T>::Kind::element;
                event.arrival = element->arrival;
                event.element.emplace(std::move(element->value));
            } else {
                event.kind =
                    poll == Storage::Poll::ended ? StreamEvent<T>::Kind::ended : StreamEvent<T>::Kind::timedOut;
            }
            return event;
        } else {
            std::optional<T> value;
            if (element) value.emplace(std::move(element->value));
            return value;
        }
    }

private:
    std::shared_ptr<Storage> _storage;
    std::optional<Instant> _deadline;
    std::shared_ptr<detail::TimerSlot> _timer;
};

}  // namespace runtime

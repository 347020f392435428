#pragma once

#include "platform/runtime/TaskCore.h"

#include <atomic>
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace runtime {

template <class T>
class Async;

namespace detail {

// How an awaited Async and its caller agree on who continues the caller. The caller runs
// the callee inline; when the callee finishes before it ever suspends, the caller simply
// goes on (so long loops of quick calls do not pile up stack frames), otherwise the
// callee resumes the caller when it finishes.
enum AsyncState : int { kRunningInline, kCallerSuspended, kDoneInline, kDoneElsewhere };

// The frame of the Async that this thread is running inline from its caller's await.
inline thread_local const void* tlsInlineFrame = nullptr;

// The promise of every Async frame: holds the caller to resume and the error to rethrow.
// Lives in the frame, on whatever executor the task runs.
class AsyncPromiseBase {
public:
    std::suspend_always initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { _exception = std::current_exception(); }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
            AsyncPromiseBase& promise = self.promise();
            const int done = tlsInlineFrame == &promise ? kDoneInline : kDoneElsewhere;
            int expected = kRunningInline;
            if (promise._state.compare_exchange_strong(expected, done)) return std::noop_coroutine();
            return promise._caller;
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    // Runs the callee until it suspends or finishes; returns whether the caller suspends.
    bool startFrom(std::coroutine_handle<> self, std::coroutine_handle<> caller) {
        _caller = caller;
        const void* previous = std::exchange(tlsInlineFrame, this);
        self.resume();
        tlsInlineFrame = previous;
        int expected = kRunningInline;
        if (_state.compare_exchange_strong(expected, kCallerSuspended)) return true;
        if (expected == kDoneInline) return false;
        // Finished on another thread while this one was still returning from the inline
        // run: continue the caller on the task's executor, where the callee left the task.
        requireCurrentTask("co_await").post(caller);
        return true;
    }

    void rethrowIfFailed() const {
        if (_exception) std::rethrow_exception(_exception);
    }

private:
    std::coroutine_handle<> _caller;
    std::exception_ptr _exception;
    std::atomic<int> _state{kRunningInline};
};

template <class T>
class AsyncPromise : public AsyncPromiseBase {
public:
    Async<T> get_return_object();
    template <class U>
    void return_value(U&& value) {
        _value.emplace(std::forward<U>(value));
    }
    T takeValue() {
        rethrowIfFailed();
        return std::move(*_value);
    }

private:
    std::optional<T> _value;
};

template <>
class AsyncPromise<void> : public AsyncPromiseBase {
public:
    Async<void> get_return_object();
    void return_void() {}
    void takeValue() { rethrowIfFailed(); }
};

}  // namespace detail

// The return type of an asynchronous function: `Async<int> load() { co_return 4; }`.
// Nothing runs until it is awaited from a task (`int n = co_await load();`); it then runs
// in that task, on the task's executor, and an exception it throws comes out of the
// co_await. One Async is awaited once. Made and awaited on whatever executor the task is on.
template <class T>
class [[nodiscard]] Async {
public:
    using promise_type = detail::AsyncPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    explicit Async(Handle handle) : _handle(handle) {}
    Async(Async&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Async& operator=(Async&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Async(const Async&) = delete;
    Async& operator=(const Async&) = delete;
    ~Async() {
        if (_handle) _handle.destroy();
    }

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> caller) { return _handle.promise().startFrom(_handle, caller); }
    T await_resume() { return _handle.promise().takeValue(); }

private:
    Handle _handle;
};

namespace detail {

template <class T>
Async<T> AsyncPromise<T>::get_return_object() {
    return Async<T>(std::coroutine_handle<AsyncPromise<T>>::from_promise(*this));
}

inline Async<void> AsyncPromise<void>::get_return_object() {
    return Async<void>(std::coroutine_handle<AsyncPromise<void>>::from_promise(*this));
}

}  // namespace detail

}  // namespace runtime

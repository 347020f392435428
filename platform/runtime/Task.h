#pragma once

#include "platform/runtime/Async.h"
#include "platform/runtime/CancellationError.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/TaskCore.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace runtime {

// True inside a task that has been cancelled; false outside tasks.
bool isCurrentTaskCancelled();
// Throws CancellationError inside a task that has been cancelled.
void checkCancellation();

namespace detail {

// The result of one task, kept for everyone who awaits it.
template <class T>
class TaskState final : public TaskCore {
public:
    using TaskCore::TaskCore;
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    template <class... U>
    void setValue(U&&... value) {
        _value.emplace(std::forward<U>(value)...);
        markFinished();
    }
    void setException(std::exception_ptr error) {
        _error = std::move(error);
        markFinished();
    }
    // Only once finished. Each awaiter gets its own copy.
    T result() const {
        if (_error) std::rethrow_exception(_error);
        if constexpr (!std::is_void_v<T>) return *_value;
    }

private:
    std::optional<Stored> _value;
    std::exception_ptr _error;
};

// The outermost frame of a task: runs the body, stores its result or error, and at its
// final suspension lets the task core destroy it.
class RootCoroutine {
public:
    struct promise_type {
        TaskCore* task = nullptr;

        RootCoroutine get_return_object() {
            return RootCoroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                // The frame is destroyed in here; nothing of it may be touched afterwards.
                TaskCore* task = self.promise().task;
                task->finishRun();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // The body catches everything it can throw.
        void unhandled_exception() noexcept { std::terminate(); }
    };

    explicit RootCoroutine(std::coroutine_handle<promise_type> handle) : _handle(handle) {}
    std::coroutine_handle<promise_type> handle() const { return _handle; }

private:
    std::coroutine_handle<promise_type> _handle;
};

template <class T, class Body>
RootCoroutine runTaskBody(std::shared_ptr<TaskState<T>> state, Body body) {
    // `body` lives in this frame, so a lambda's captures outlive the coroutine it starts.
    try {
        if constexpr (std::is_void_v<T>) {
            co_await body();
            state->setValue();
        } else {
            state->setValue(co_await body());
        }
    } catch (...) {
        state->setException(std::current_exception());
    }
}

}  // namespace detail

// A handle to an unstructured task: a body (a callable returning Async<T>) that runs on
// an executor. Copies share one task and compare equal; the task lives on, whether or not
// anyone keeps a handle, until its body ends or the runtime is reset. A task never starts
// inline: its first job is queued on its executor, so a main task started while main is
// busy runs after the current job. Handles may be used from any executor.
template <class T = void>
class Task {
public:
    // Starting. `priority` only matters on main, whose low band runs after normal work.
    template <class Body>
    static Task onMain(Body body, Priority priority = Priority::normal) {
        return on(mainExecutor(), std::move(body), priority);
    }
    template <class Body>
    static Task on(Executor& executor, Body body, Priority priority = Priority::normal);
    // On the shared concurrent executor, bound to nothing and taking nothing over.
    template <class Body>
    static Task detached(Body body) {
        return on(concurrentExecutor(), std::move(body));
    }

    // Cancellation is cooperative: the task sees it at its next sleep, stream read or
    // checkCancellation(), never in the middle of a job.
    void cancel() const { _state->cancel(); }
    bool isCancelled() const { return _state->isCancelled(); }
    bool isFinished() const { return _state->isFinished(); }
    std::uint64_t id() const { return _state->id(); }

    // `co_await task.value()` waits for the task to end and gives its result, or throws
    // what it threw. Cancelling the awaiting task does not cut the wait short.
    class ValueAwaiter {
    public:
        explicit ValueAwaiter(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}
        bool await_ready() const { return _state->isFinished(); }
        bool await_suspend(std::coroutine_handle<> caller) {
            auto& task = detail::requireCurrentTask("Task::value()");
            return _state->addWaiter(std::make_shared<detail::Wakeup>(task.shared_from_this(), caller));
        }
        T await_resume() const { return _state->result(); }

    private:
        std::shared_ptr<detail::TaskState<T>> _state;
    };
    ValueAwaiter value() const { return ValueAwaiter(_state); }

    friend bool operator==(const Task& left, const Task& right) { return left._state == right._state; }

private:
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}

    std::shared_ptr<detail::TaskState<T>> _state;
};

template <class T>
template <class Body>
Task<T> Task<T>::on(Executor& executor, Body body, Priority priority) {
    static_assert(std::is_same_v<std::invoke_result_t<Body&>, Async<T>>,
                  "a task body is a callable that returns runtime::Async<T>");
    auto state = std::make_shared<detail::TaskState<T>>(executor, priority);
    auto root = detail::runTaskBody<T>(state, std::move(body)).handle();
    root.promise().task = state.get();
    state->launch(root);
    return Task(std::move(state));
}

}  // namespace runtime

#pragma once

#include "platform/runtime/Async.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/TaskCore.h"

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace runtime {

// `co_await hop(executor)` moves the current task to `executor`: the rest of it, and every
// later resumption, runs there until the next hop. Already there: it goes on at once.
class HopAwaiter {
public:
    explicit HopAwaiter(Executor& target) : _target(target) {}
    bool await_ready() const { return _target.isCurrent(); }
    void await_suspend(std::coroutine_handle<> caller) {
        auto& task = detail::requireCurrentTask("hop()");
        task.setExecutor(_target);
        task.post(caller);
    }
    void await_resume() const {}

private:
    Executor& _target;
};

inline HopAwaiter hop(Executor& target) { return HopAwaiter(target); }

namespace detail {

template <class R>
struct UnwrapAsync {
    using type = R;
};
template <class U>
struct UnwrapAsync<Async<U>> {
    using type = U;
};

}  // namespace detail

// Runs `work` on `executor` and brings the task back to where it was, for a value or an
// exception alike: `int code = co_await callOn(WindowServerActor::shared(), [&] { return
// setMode(...); });`. `work` is a plain callable or one that returns Async<R>.
template <class F, class R = typename detail::UnwrapAsync<std::invoke_result_t<F&>>::type>
Async<R> callOn(Executor& executor, F work) {
    Executor& home = detail::requireCurrentTask("callOn()").executor();
    co_await hop(executor);
    using Stored = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
    std::optional<Stored> result;
    std::exception_ptr error;
    try {
        constexpr bool kReturnsAsync = !std::is_same_v<std::invoke_result_t<F&>, R>;
        if constexpr (std::is_void_v<R>) {
            if constexpr (kReturnsAsync) {
                co_await work();
            } else {
                work();
            }
            result.emplace();
        } else if constexpr (kReturnsAsync) {
            result.emplace(co_await work());
        } else {
            result.emplace(work());
        }
    } catch (...) {
        error = std::current_exception();
    }
    co_await hop(home);
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<R>) co_return std::move(*result);
}

}  // namespace runtime

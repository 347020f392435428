#pragma once

#include "platform/runtime/Async.h"
#include "platform/runtime/AsyncStream.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"

#include <optional>
#include <utility>

namespace vexcal {

// A stream read through a debounce: an element is passed on only once `interval` has
// passed on the continuous clock since it arrived without a newer one arriving; each newer
// element replaces it and starts the interval afresh. When the stream finishes, a waiting
// element is passed on at once; when the reading task is cancelled, nothing more is. Read
// by one task, like the stream it wraps, with `co_await debounced.next()`.
template <class T>
class DebouncedSequence {
public:
    DebouncedSequence(runtime::AsyncStream<T> base, runtime::Duration interval)
        : _base(std::move(base)), _interval(interval) {}

    runtime::Async<std::optional<T>> next();

private:
    runtime::AsyncStream<T> _base;
    runtime::Duration _interval;
};

template <class T>
DebouncedSequence<T> debounce(runtime::AsyncStream<T> base, runtime::Duration interval) {
    return DebouncedSequence<T>(std::move(base), interval);
}

template <class T>
runtime::Async<std::optional<T>> DebouncedSequence<T>::next() {
    using Kind = typename runtime::StreamEvent<T>::Kind;
    auto event = co_await _base.nextEvent();
    if (event.kind != Kind::element) co_return std::nullopt;
    std::optional<T> pending = std::move(event.element);
    runtime::Instant arrival = event.arrival;
    for (;;) {
        event = co_await _base.nextUntil(arrival + _interval);
        switch (event.kind) {
            case Kind::element:
                pending = std::move(event.element);
                arrival = event.arrival;
                break;
            case Kind::timedOut: co_return std::move(pending);
            case Kind::ended:
                if (runtime::isCurrentTaskCancelled()) co_return std::nullopt;
                co_return std::move(pending);
        }
    }
}

}  // namespace vexcal

#pragma once

#include "platform/observation/Cancellable.h"
#include "platform/runtime/Executor.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace confluxa {

// Where a subscriber's handler runs.
// immediate: inside send(), on the sending thread, before send() returns.
// mainRunLoop: handed to the main run loop and run in a later pass, after the code that
//   sent has finished; once per send, never coalesced; dropped if cancelled before it runs.
enum class Delivery { immediate, mainRunLoop };

// A change signal that subscribers sink. Owned by its object (objectWillChange) or by a model
// field; send() may come from any thread, subscribers are made and cancelled on main. A
// subscription lasts until its Cancellable is cancelled or dropped; a delivery already queued
// keeps the handler until it has run, and then skips it if the subscription was cancelled.
template <class... Values>
class Publisher {
public:
    using Handler = std::function<void(const Values&...)>;

    Publisher() : _state(std::make_shared<State>()) {}
    Publisher(const Publisher&) = delete;
    Publisher& operator=(const Publisher&) = delete;

    // Subscribers see the signal in the order they subscribed; one that subscribes while a
    // signal is being sent sees only later ones.
    void send(const Values&... values) {
        std::vector<std::shared_ptr<Subscription>> subscriptions;
        {
            std::lock_guard lock(_state->mutex);
            subscriptions = _state->subscriptions;
        }
        for (const auto& subscription : subscriptions) {
            if (subscription->cancelled) continue;
            if (subscription->delivery == Delivery::immediate) {
                subscription->handler(values...);
                continue;
            }
            runtime::mainExecutor().enqueue([subscription, captured = std::tuple<std::decay_t<Values>...>(values...)] {
                if (subscription->cancelled) return;
                std::apply(subscription->handler, captured);
            });
        }
    }

    [[nodiscard]] Cancellable sink(Handler handler, Delivery delivery = Delivery::immediate) {
        auto subscription = std::make_shared<Subscription>(std::move(handler), delivery);
        {
            std::lock_guard lock(_state->mutex);
            _state->subscriptions.push_back(subscription);
        }
        return Cancellable([subscription, weakState = std::weak_ptr<State>(_state)] {
            subscription->cancelled = true;
            auto state = weakState.lock();
            if (!state) return;
            std::lock_guard lock(state->mutex);
            std::erase(state->subscriptions, subscription);
        });
    }

    // Lives as long as this publisher: tells it apart from a later one at the same address.
    std::weak_ptr<const void> lifetime() const { return _state; }

    std::size_t subscriberCount() const {
        std::lock_guard lock(_state->mutex);
        return _state->subscriptions.size();
    }

private:
    struct Subscription {
        Subscription(Handler handler, Delivery delivery) : handler(std::move(handler)), delivery(delivery) {}
        Handler handler;
        Delivery delivery;
        std::atomic<bool> cancelled{false};
    };
    struct State {
        mutable std::mutex mutex;
        std::vector<std::shared_ptr<Subscription>> subscriptions;
    };
    std::shared_ptr<State> _state;
};

// The signal an observable object sends before it changes.
using ObjectWillChangePublisher = Publisher<>;

}  // namespace confluxa

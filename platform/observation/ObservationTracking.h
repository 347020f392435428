#pragma once

#include "platform/observation/ObservationKey.h"

#include <concepts>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace notara {

namespace detail {
struct TrackerState;
}

// Whether the reads of a scope opened inside another scope also count for the enclosing
// one. withEnclosing matches plain nesting (a helper that tracks inside a view's evaluation
// still makes the view a reader); isolated lets a toolkit evaluate a child on its own.
enum class Nesting { withEnclosing, isolated };

// One observed read recorded by a tracking scope: the registrar's id() and the member's key.
struct Access {
    const void* object;
    Key key;
    friend bool operator==(const Access&, const Access&) = default;
};

// Handle on one tracking registration made by withObservationTracking. Copies share the
// registration; dropping every handle does not end it (the observed objects keep it until it
// fires or they go away). The toolkit keeps one per evaluated view and cancels it when the
// view goes away. Main actor only.
class Tracking {
public:
    Tracking() = default;

    // The change callback will not run after this; a no-op once it has run.
    void cancel();
    // True while the change callback can still run: not fired, not cancelled, and at least
    // one object that was read is still alive.
    bool isPending() const;
    // Every distinct (object, key) read in the scope, in first-read order.
    std::vector<Access> accesses() const;

private:
    friend class TrackingScope;
    explicit Tracking(std::shared_ptr<detail::TrackerState> state) : _state(std::move(state)) {}
    std::shared_ptr<detail::TrackerState> _state;
};

// The running part of withObservationTracking: while it lives, observed reads on this thread
// are recorded for it. Only withObservationTracking makes one.
class TrackingScope {
public:
    TrackingScope(std::function<void()> onChange, Nesting nesting);
    // A scope left by an exception registers nothing.
    ~TrackingScope();
    TrackingScope(const TrackingScope&) = delete;
    TrackingScope& operator=(const TrackingScope&) = delete;

    // Ends recording and installs the registration on every object read.
    Tracking finish();

    struct Frame {
        detail::TrackerState* tracker;
        Nesting nesting;
        Frame* outer;
    };

private:
    std::shared_ptr<detail::TrackerState> _state;
    Frame _frame;
    bool _finished = false;
};

// Runs `apply`, recording every observed read made in it, then calls `onChange` once, at the
// first willSet of any member read (before the store, so the old value is still in place),
// and forgets the registration. A write made inside `apply` itself does not fire it. The
// callback must not read the new value on the spot: schedule the follow-up for a later pass.
template <std::invocable Apply>
Tracking withObservationTracking(Apply&& apply, std::function<void()> onChange,
                                 Nesting nesting = Nesting::withEnclosing) {
    TrackingScope scope(std::move(onChange), nesting);
    std::forward<Apply>(apply)();
    return scope.finish();
}

}  // namespace notara

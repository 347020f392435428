#include "platform/observation/ObservationRegistrar.h"

#include "platform/observation/MainActorCheck.h"
#include "platform/observation/TrackingState.h"

#include <algorithm>

namespace notara {

ObservationRegistrar::ObservationRegistrar() : _state(std::make_shared<detail::RegistrarState>()) {}

// Trackers hold the state weakly; once it goes they simply stop waiting on this object.
ObservationRegistrar::~ObservationRegistrar() = default;

void ObservationRegistrar::access(Key key) const {
    detail::assertOnMain();
    detail::recordAccess(_state, key);
}

void ObservationRegistrar::willSet(Key key) {
    detail::assertOnMain();
    if (_state->registrations.empty()) return;
    // A callback may drop the last reference to the model: from here on only the state,
    // kept alive by this copy, is touched.
    const auto state = _state;
    std::vector<std::shared_ptr<detail::TrackerState>> due;
    for (const auto& registration : state->registrations) {
        if (registration.key == key && registration.tracker->phase == detail::TrackerPhase::pending) {
            due.push_back(registration.tracker);
        }
    }
    // Every due tracker leaves every registrar before any callback runs, so a callback that
    // writes again, here or elsewhere, cannot fire one of them twice.
    for (const auto& tracker : due) {
        tracker->phase = detail::TrackerPhase::firing;
        detail::unregister(*tracker);
    }
    for (const auto& tracker : due) {
        // An earlier callback may have cancelled this one (its view went away).
        if (tracker->phase != detail::TrackerPhase::firing) continue;
        tracker->phase = detail::TrackerPhase::fired;
        auto onChange = std::move(tracker->onChange);
        tracker->onChange = nullptr;
        if (onChange) onChange();
    }
}

void ObservationRegistrar::didSet(Key) {
    // Trackers fire on the will-change step; nothing waits for the did-change step yet.
    detail::assertOnMain();
}

std::size_t ObservationRegistrar::trackerCount(Key key) const {
    return static_cast<std::size_t>(std::count_if(_state->registrations.begin(), _state->registrations.end(),
                                                  [key](const auto& registration) { return registration.key == key; }));
}

}  // namespace notara

/*
 * Records the observed reads made while withObservationTracking runs, and installs the resulting
 * registrations once the scope finishes. A thread-local chain of Frames is pushed by the
 * TrackingScope constructor and popped by finish() or the destructor; recordAccess walks that
 * chain to find the running scopes. A tracker goes from collecting to pending on finish(), and
 * cancel() or unregister() take it off every registrar it recorded. Scopes must end in the reverse
 * order they opened, because each one restores its own outer frame.
 */
#include "platform/observation/ObservationTracking.h"

#include "platform/observation/MainActorCheck.h"
#include "platform/observation/TrackingState.h"

#include <algorithm>

namespace notara {

namespace {

// The innermost running scope on this thread. Frames live on the stack of
// withObservationTracking, so the chain is always as deep as the nesting.
thread_local TrackingScope::Frame* tlsInnermost = nullptr;

// Deduplicates by (object, key) with a linear scan, so reading a member twice leaves one record,
// one registration and one entry in accesses().
void record(detail::TrackerState& tracker, const std::shared_ptr<detail::RegistrarState>& registrar, Key key) {
    const void* object = registrar.get();
    const bool known = std::any_of(tracker.records.begin(), tracker.records.end(),
                                   [&](const auto& record) { return record.object == object && record.key == key; });
    if (!known) tracker.records.push_back({registrar, object, key});
}

}  // namespace

namespace detail {

void recordAccess(const std::shared_ptr<RegistrarState>& registrar, Key key) {
    // Walks outward from the innermost scope. For an isolated child inside a withEnclosing parent,
    // a read is recorded in the child only and then the walk breaks.
    for (auto* frame = tlsInnermost; frame != nullptr; frame = frame->outer) {
        if (frame->tracker->phase == TrackerPhase::collecting) record(*frame->tracker, registrar, key);
        if (frame->nesting == Nesting::isolated) break;
    }
}

void unregister(TrackerState& tracker) {
    for (const auto& record : tracker.records) {
        auto registrar = record.registrar.lock();
        // A registrar that is already gone took its registrations with it.
        if (!registrar) continue;
        std::erase_if(registrar->registrations,
                      [&](const auto& registration) { return registration.tracker.get() == &tracker; });
    }
}

}  // namespace detail

TrackingScope::TrackingScope(std::function<void()> onChange, Nesting nesting)
    : _state(std::make_shared<detail::TrackerState>()), _frame{_state.get(), nesting, tlsInnermost} {
    detail::assertOnMain();
    _state->onChange = std::move(onChange);
    tlsInnermost = &_frame;
}

TrackingScope::~TrackingScope() {
    // After finish() the frame is already popped. A scope left by an exception pops itself here
    // and is cancelled, so nothing is installed.
    if (_finished) return;
    tlsInnermost = _frame.outer;
    _state->phase = detail::TrackerPhase::cancelled;
    _state->onChange = nullptr;
}

Tracking TrackingScope::finish() {
    tlsInnermost = _frame.outer;
    _finished = true;
    // Registrations go in only now, so a write made by the scope's own apply never fires it.
    if (_state->phase == detail::TrackerPhase::collecting) {
        _state->phase = detail::TrackerPhase::pending;
        for (const auto& record : _state->records) {
            // A registrar that died during apply gets no registration, so isPending() can be false
            // right away.
            if (auto registrar = record.registrar.lock()) registrar->registrations.push_back({record.key, _state});
        }
    }
    return Tracking(_state);
}

void Tracking::cancel() {
    if (!_state) return;
    const auto phase = _state->phase;
    // A tracker in the firing phase is still cancelled here, so willSet's callback loop skips it.
    if (phase == detail::TrackerPhase::fired || phase == detail::TrackerPhase::cancelled) return;
    _state->phase = detail::TrackerPhase::cancelled;
    detail::unregister(*_state);
    _state->onChange = nullptr;
}

bool Tracking::isPending() const {
    if (!_state || _state->phase != detail::TrackerPhase::pending) return false;
    return std::any_of(_state->records.begin(), _state->records.end(),
                       [](const auto& record) { return !record.registrar.expired(); });
}

std::vector<Access> Tracking::accesses() const {
    std::vector<Access> result;
    if (!_state) return result;
    result.reserve(_state->records.size());
    for (const auto& record : _state->records) result.push_back({record.object, record.key});
    return result;
}

}  // namespace notara

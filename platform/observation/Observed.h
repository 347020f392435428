#pragma once

#include "platform/observation/Equality.h"
#include "platform/observation/MainActorCheck.h"
#include "platform/observation/Observable.h"
#include "platform/observation/ObservationKey.h"
#include "platform/observation/ObservationRegistrar.h"

#include <utility>

namespace notara {

// A stored observed field of a model, declared next to its owner's registrar and named by
// its key:
//   notara::Observed<bool> _hasRemoteDevices{*this, "hasRemoteDevices"};
// Reads register the running tracking scopes; writes notify them only when `Equality` says
// the value changed. Lives inside its model, on the main actor; neither copyable nor movable,
// since it keeps a pointer to the owner's registrar.
template <class T, class Equality = ByValue>
requires EqualityRule<Equality, T>
class Observed {
public:
    Observed(ObservationRegistrar& registrar, Key key, T initial = T{})
        : _registrar(&registrar), _key(key), _value(std::move(initial)) {}
    Observed(Observable& owner, Key key, T initial = T{})
        : Observed(owner.observationRegistrar(), key, std::move(initial)) {}
    Observed(const Observed&) = delete;
    Observed& operator=(const Observed&) = delete;

    // Reads. get() registers the reader; peek() does not (for the model's own bookkeeping).
    const T& get() const {
        _registrar->access(_key);
        return _value;
    }
    const T& peek() const { return _value; }

    // Writes. A value equal to the stored one is stored without notifying anybody (it may
    // still be another object, such as a new display with the same ID). Returns whether the
    // write notified.
    bool set(T value) {
        detail::assertOnMain();
        if (_equal(_value, value)) {
            _value = std::move(value);
            return false;
        }
        _registrar->withMutation(_key, [&] { _value = std::move(value); });
        return true;
    }
    // An in-place change announced with will-change and did-change and no equality test:
    // appending to a list, a platform call writing through an out-parameter, emptying a map.
    template <class Change>
    void mutate(Change&& change) {
        _registrar->withMutation(_key, [&] { std::forward<Change>(change)(_value); });
    }
    // A plain store that bypasses observation, for initialisers that fill a field late.
    void storeWithoutNotifying(T value) { _value = std::move(value); }

    Key key() const { return _key; }

private:
    ObservationRegistrar* _registrar;
    Key _key;
    T _value;
    [[no_unique_address]] Equality _equal;
};

}  // namespace notara

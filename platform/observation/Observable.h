#pragma once

#include "platform/observation/ObservationKey.h"
#include "platform/observation/ObservationRegistrar.h"

#include <utility>

namespace notara {

// Base of a model observed through Notara: it owns the model's registrar and gives its
// members the observation steps, so computed members read as
//   access("selectedDisplay"); return _selectedDisplay.get();
// A model that also publishes derives from confluxa::ObservableObject as well; the two
// parts are independent. Main actor only.
class Observable {
public:
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    ObservationRegistrar& observationRegistrar() { return _registrar; }
    const ObservationRegistrar& observationRegistrar() const { return _registrar; }

protected:
    Observable() = default;
    ~Observable() = default;

    void access(Key key) const { _registrar.access(key); }
    void willSet(Key key) { _registrar.willSet(key); }
    void didSet(Key key) { _registrar.didSet(key); }
    template <class Mutation>
    decltype(auto) withMutation(Key key, Mutation&& mutation) {
        return _registrar.withMutation(key, std::forward<Mutation>(mutation));
    }

private:
    ObservationRegistrar _registrar;
};

}  // namespace notara

#pragma once

#include "platform/observation/ObservationKey.h"

#include <cstddef>
#include <memory>
#include <utility>

namespace notara {

namespace detail {
struct RegistrarState;
}

// The observation bookkeeping of one model: which tracking scopes read which of its members,
// and the will-change step that tells them. Each observable model owns exactly one (usually
// through notara::Observable) and touches it on the main actor only. Tracking scopes refer to
// it weakly: a registration neither keeps the model alive nor outlives it.
class ObservationRegistrar {
public:
    ObservationRegistrar();
    ~ObservationRegistrar();
    ObservationRegistrar(const ObservationRegistrar&) = delete;
    ObservationRegistrar& operator=(const ObservationRegistrar&) = delete;

    // Observation steps. access() registers the running tracking scopes (if any) as readers
    // of `key`. willSet() runs, before the store, the change callback of every scope that
    // read `key`, each once, and forgets them. didSet() closes the mutation.
    void access(Key key) const;
    void willSet(Key key);
    void didSet(Key key);

    // One mutation of `key` that may group several stores; always notifies, with no equality
    // test. Returns what `mutation` returns.
    template <class Mutation>
    decltype(auto) withMutation(Key key, Mutation&& mutation) {
        willSet(key);
        struct DidSet {
            ObservationRegistrar& registrar;
            Key key;
            ~DidSet() { registrar.didSet(key); }
        } didSet{*this, key};
        return std::forward<Mutation>(mutation)();
    }

    // Inspection, for tests and the toolkit.
    // The identity tracking reports for this object (see notara::Access).
    const void* id() const { return _state.get(); }
    // How many tracking scopes currently wait for a change of `key`.
    std::size_t trackerCount(Key key) const;

private:
    std::shared_ptr<detail::RegistrarState> _state;
};

}  // namespace notara

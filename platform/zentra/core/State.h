#pragma once

#include "platform/zentra/core/View.h"

#include "platform/Notara.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// View-local state. Declare it as a member of a custom view:
//   State<bool> showAlert{false};
// While the view's body runs, the member finds its storage through the view's identity
// (and its place in the view), so the value survives every evaluation of a view with the
// same identity and starts afresh, at the declared value, with a new one. Copies made during
// the body (captures of closures, bindings) share the storage, so actions that run later
// write the same value. Storage is observable: a write re-evaluates the views that read it.
// Main actor only.
namespace zentra {

namespace detail {

// The storage of one piece of state; the ViewGraph keeps it by identity and drops it when
// the view leaves the tree (closures that still hold it keep a detached copy).
template <class T>
class StateBox final : public notara::Observable {
public:
    explicit StateBox(T initial) : _value(std::move(initial)) {}
    const T& get() const {
        access("value");
        return _value;
    }
    void set(T value) {
        if constexpr (std::equality_comparable<T>) {
            if (_value == value) {
                _value = std::move(value);
                return;
            }
        }
        withMutation("value", [&] { _value = std::move(value); });
    }

private:
    T _value;
};

// The storage for the state member at `member`, when a body of the view that holds it is
// running; made with `make` on first use for this identity. Null outside such a body.
std::shared_ptr<void> resolveStateSlot(const void* member, const std::function<std::shared_ptr<void>()>& make);

}  // namespace detail

template <class T>
class State {
public:
    State() : _initial() {}
    State(T initial) : _initial(std::move(initial)) {}
    // A copy made inside the body shares the storage; one made elsewhere (a parent building
    // this view) stays unresolved until the view's own body runs.
    State(const State& other) : _initial(other._initial), _box(other.resolved()) {}
    State& operator=(const State& other) {
        _initial = other._initial;
        _box = other.resolved();
        return *this;
    }

    // Registers the running body as a reader.
    const T& get() const { return storage()->get(); }
    void set(T value) const { storage()->set(std::move(value)); }
    Binding<T> binding() const {
        auto box = storage();
        return Binding<T>([box] { return box->get(); }, [box](T value) { box->set(std::move(value)); });
    }

private:
    std::shared_ptr<detail::StateBox<T>> resolved() const {
        if (!_box) {
            auto slot =
                detail::resolveStateSlot(this, [this] { return std::make_shared<detail::StateBox<T>>(_initial); });
            if (slot) _box = std::static_pointer_cast<detail::StateBox<T>>(slot);
        }
        return _box;
    }
    // Outside any body (a view used without a graph) the state lives in the value itself.
    std::shared_ptr<detail::StateBox<T>> storage() const {
        if (!resolved()) _box = std::make_shared<detail::StateBox<T>>(_initial);
        return _box;
    }

    T _initial;
    mutable std::shared_ptr<detail::StateBox<T>> _box;
};

// Keyboard-focus state: which of the view's focusable parts holds focus (none: none of
// them). `binding(value)` connects one part through .focused(...): reading says whether that
// part has focus, writing true moves focus there.
template <class T>
class FocusState {
public:
    std::optional<T> get() const { return _state.get(); }
    void set(std::optional<T> value) const { _state.set(std::move(value)); }
    Binding<bool> binding(T value) const {
        auto inner = _state.binding();
        return Binding<bool>([inner, value] { return inner.get() == value; },
                             [inner, value](bool focused) {
                                 if (focused)
                                     inner.set(value);
                                 else if (inner.get() == value)
                                     inner.set(std::nullopt);
                             });
    }
    // As binding(value), but a view that reads it does not observe the state: for many parts
    // bound to one state, so that a focus move between them evaluates none of them again.
    // The toolkit keeps the focus where it moves it; a view that follows the focus reads get().
    Binding<bool> unobservedBinding(T value) const {
        auto focused = binding(std::move(value));
        return Binding<bool>(
            [focused] {
                bool isFocused = false;
                notara::withObservationTracking([&] { isFocused = focused.get(); }, [] {}, notara::Nesting::isolated)
                    .cancel();
                return isFocused;
            },
            [focused](bool isFocused) { focused.set(isFocused); });
    }

private:
    State<std::optional<T>> _state;
};

}  // namespace zentra

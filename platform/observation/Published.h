#pragma once

#include "platform/observation/Binding.h"
#include "platform/observation/MainActorCheck.h"
#include "platform/observation/ObservableObject.h"

#include <memory>
#include <utility>

namespace confluxa {

// A published field of an ObservableObject, declared with its owner:
//   confluxa::Published<double> displayHeight{*this, 0.0};
// Every write sends the owner's objectWillChange before the value is stored, also when the
// value is unchanged, so an immediate subscriber still reads the old value. Lives inside its
// owner, on the main actor.
template <class T>
class Published {
public:
    Published(ObservableObject& owner, T initial = T{})
        : _objectWillChange(&owner.objectWillChange()), _value(std::move(initial)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return _value; }

    void set(T value) {
        notara::detail::assertOnMain();
        _objectWillChange->send();
        _value = std::move(value);
    }
    // An in-place change (incrementing a counter), announced the same way.
    template <class Change>
    void mutate(Change&& change) {
        notara::detail::assertOnMain();
        _objectWillChange->send();
        std::forward<Change>(change)(_value);
    }

private:
    ObjectWillChangePublisher* _objectWillChange;
    T _value;
};

// A binding to a published field of `owner`; it keeps the owner alive.
template <class Owner, class T>
notara::Binding<T> bind(std::shared_ptr<Owner> owner, Published<T>& field) {
    auto* target = &field;
    return notara::Binding<T>([owner, target] { return target->get(); },
                              [owner, target](T value) { target->set(std::move(value)); });
}

}  // namespace confluxa

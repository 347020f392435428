#pragma once

#include "platform/observation/Observed.h"

#include <functional>
#include <memory>
#include <utility>

namespace notara {

// A two-way connection to one member of a model: a getter and a setter, the way a control
// reads and writes its value. A write through a binding is the member's own write, so it
// follows the member's equality rule and side effects exactly. Made by the model or the view
// that owns the member, held by the view; main actor only.
template <class T>
class Binding {
public:
    Binding(std::function<T()> getter, std::function<void(T)> setter)
        : _getter(std::move(getter)), _setter(std::move(setter)) {}

    // A binding that always reads `value` and ignores writes (previews, disabled controls).
    static Binding constant(T value) {
        return Binding([value] { return value; }, [](T) {});
    }

    T get() const { return _getter(); }
    void set(T value) const { _setter(std::move(value)); }

private:
    std::function<T()> _getter;
    std::function<void(T)> _setter;
};

// A binding to an observed field of `owner`. It keeps the owner alive, as a view that holds
// it also holds the model.
template <class Owner, class T, class Equality>
Binding<T> bind(std::shared_ptr<Owner> owner, Observed<T, Equality>& field) {
    auto* target = &field;
    return Binding<T>([owner, target] { return target->get(); },
                      [owner, target](T value) { target->set(std::move(value)); });
}

}  // namespace notara

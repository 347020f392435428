#include "platform/observation/Cancellable.h"

#include <utility>

namespace confluxa {

Cancellable::Cancellable(std::function<void()> onCancel)
    : _onCancel(std::make_unique<std::function<void()>>(std::move(onCancel))) {}

Cancellable& Cancellable::operator=(Cancellable&& other) noexcept {
    if (this != &other) {
        cancel();
        _onCancel = std::move(other._onCancel);
    }
    return *this;
}

Cancellable::~Cancellable() { cancel(); }

void Cancellable::cancel() {
    // Taken out first: the cancel action may drop the object that holds this handle.
    auto onCancel = std::move(_onCancel);
    if (onCancel && *onCancel) (*onCancel)();
}

}  // namespace confluxa

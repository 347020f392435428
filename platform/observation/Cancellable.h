#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace confluxa {

// Keeps one subscription alive: cancelling it, or dropping it, ends the subscription. Owned by
// whoever subscribed (a model field, or a CancellableSet); move-only. Cancel it on the
// executor its deliveries run on. Two handles are equal only when they are the same
// subscription, so a set of them can sit in an observed field.
class Cancellable {
public:
    Cancellable() = default;
    explicit Cancellable(std::function<void()> onCancel);
    Cancellable(Cancellable&& other) noexcept = default;
    // Cancels what this handle held before taking over the other one.
    Cancellable& operator=(Cancellable&& other) noexcept;
    ~Cancellable();

    void cancel();
    bool isActive() const { return _onCancel != nullptr; }

    friend bool operator==(const Cancellable& a, const Cancellable& b) { return a._onCancel == b._onCancel; }

private:
    // Boxed so that the handle's identity stays put when it moves.
    std::unique_ptr<std::function<void()>> _onCancel;
};

using CancellableSet = std::vector<Cancellable>;

}  // namespace confluxa

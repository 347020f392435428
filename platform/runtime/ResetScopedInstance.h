#pragma once

#include "platform/runtime/Executor.h"

#include <memory>

namespace runtime {

// The slot of a process-wide shared instance whose tasks belong to one run of the runtime:
// a reset() empties it, so the next use makes a fresh instance (tests get fresh shared
// objects). Callers fill the slot themselves, so an instance can be stored before it
// starts work that asks for the shared instance again. Main actor.
template <class T>
std::shared_ptr<T>& resetScopedSlot() {
    static std::shared_ptr<T> slot;
    static const bool registered = [] {
        addResetHandler([] { slot.reset(); });
        return true;
    }();
    (void)registered;
    return slot;
}

// The shared instance, made with `std::make_shared<T>()` when the slot is empty.
template <class T>
std::shared_ptr<T> resetScopedInstance() {
    auto& slot = resetScopedSlot<T>();
    if (!slot) slot = std::make_shared<T>();
    return slot;
}

}  // namespace runtime

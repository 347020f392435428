/*
 * Keeps one machine's notify-proc registrations and delivers notifications to them. Registrations
 * live in a list guarded by the machine's lock. Firing snapshots the matching ones under that lock
 * and enqueues one closure per registration on the machine's callback executor. Each closure keeps
 * its registration alive through a shared pointer and runs the proc only while holding the
 * registration's `running` mutex, and only if the registration is still active. That is what lets
 * removal wait out a running call.
 */
#include "platform/windowserver/NotifyProcs.h"

#include "platform/sim/Machine.h"
#include "platform/windowserver/WindowServerCalls.h"

#include <algorithm>
#include <cstdio>

namespace sim {

std::shared_ptr<NotifyProcs> NotifyProcs::of(Machine& machine) {
    return machine.instance<NotifyProcs>([] { return std::make_shared<NotifyProcs>(); });
}

bool NotifyProcs::add(Machine& machine, JvsNotifyProc proc, JvsNotificationType type, void* context) {
    auto guard = machine.lock();
    // A triple that is already registered is refused, so JvsRegisterNotifyProc reports
    // IllegalArgument for a duplicate.
    bool known = std::any_of(_registrations.begin(), _registrations.end(), [&](const auto& registration) {
        return registration->proc == proc && registration->type == type && registration->context == context;
    });
    if (known) return false;
    auto registration = std::make_shared<Registration>();
    registration->proc = proc;
    registration->type = type;
    registration->context = context;
    _registrations.push_back(std::move(registration));
    return true;
}

bool NotifyProcs::remove(Machine& machine, JvsNotifyProc proc, JvsNotificationType type, void* context) {
    std::shared_ptr<Registration> removed;
    {
        auto guard = machine.lock();
        auto found = std::find_if(_registrations.begin(), _registrations.end(), [&](const auto& registration) {
            return registration->proc == proc && registration->type == type && registration->context == context;
        });
        if (found == _registrations.end()) return false;
        removed = *found;
        _registrations.erase(found);
    }
    // Not under the machine's lock: a running callback may call into the machine.
    std::lock_guard running(removed->running);
    removed->active = false;
    return true;
}

void NotifyProcs::fire(Machine& machine, JvsNotificationType type, std::vector<std::uint8_t> payload) {
    std::vector<std::shared_ptr<Registration>> matching;
    {
        auto guard = machine.lock();
        for (const auto& registration : _registrations)
            if (registration->type == type) matching.push_back(registration);
    }
    for (auto& registration : matching) {
        // Each closure holds its own copy of the payload, so every proc gets a buffer that lives
        // until its call returns.
        machine.callbackExecutor()->enqueue([registration, type, payload]() mutable {
            std::lock_guard running(registration->running);
            if (!registration->active) return;
            registration->proc(type, payload.data(), payload.size(), registration->context);
        });
    }
}

}  // namespace sim

JvsError JvsRegisterNotifyProc(JvsNotifyProc proc, JvsNotificationType type, void* context) {
    auto machine = sim::Machine::shared();
    char contextText[32];
    std::snprintf(contextText, sizeof contextText, "%p", context);
    auto arguments = "type=" + std::to_string(type) + ", context=" + contextText;
    if (auto status = sim::injectedStatus(*machine, "JvsRegisterNotifyProc", type))
        return sim::journalled(*machine, "JvsRegisterNotifyProc", arguments, status);
    // A null proc is refused before the registrations are touched.
    bool added = proc != nullptr && sim::NotifyProcs::of(*machine)->add(*machine, proc, type, context);
    return sim::journalled(*machine, "JvsRegisterNotifyProc", arguments,
                           added ? kJvsErrorSuccess : kJvsErrorIllegalArgument);
}

JvsError JvsRemoveNotifyProc(JvsNotifyProc proc, JvsNotificationType type, void* context) {
    auto machine = sim::Machine::shared();
    char contextText[32];
    std::snprintf(contextText, sizeof contextText, "%p", context);
    bool removed = sim::NotifyProcs::of(*machine)->remove(*machine, proc, type, context);
    return sim::journalled(*machine, "JvsRemoveNotifyProc", "type=" + std::to_string(type) + ", context=" + contextText,
                           removed ? kJvsErrorSuccess : kJvsErrorIllegalArgument);
}

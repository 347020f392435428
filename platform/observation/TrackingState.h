#pragma once

#include "platform/observation/ObservationKey.h"

#include <functional>
#include <memory>
#include <vector>

// Bookkeeping shared by the registrar and the tracking scopes. Not part of the interface:
// models and views go through ObservationRegistrar, Observed and withObservationTracking.
namespace notara::detail {

struct TrackerState;

// What one registrar knows: which pending trackers read which of its keys. The registrar
// owns it through a shared pointer so that a write in progress keeps it alive even when a
// change callback drops the last reference to the model.
struct RegistrarState {
    struct Registration {
        Key key;
        std::shared_ptr<TrackerState> tracker;
    };
    std::vector<Registration> registrations;
};

// collecting: the scope's apply is running and reads are being recorded.
// pending: installed on every registrar it read from, waiting for a change.
// firing: taken off the registrars by a willSet; its callback is about to run.
enum class TrackerPhase { collecting, pending, firing, fired, cancelled };

// One tracking scope. Registrars hold it strongly while it waits; it holds them weakly, so
// neither a model nor a view keeps the other alive through it.
struct TrackerState {
    struct Record {
        std::weak_ptr<RegistrarState> registrar;
        const void* object;  // the registrar's identity, kept for reporting after it is gone
        Key key;
    };
    std::function<void()> onChange;
    std::vector<Record> records;
    TrackerPhase phase = TrackerPhase::collecting;
};

// Called by ObservationRegistrar::access: records the read in the scopes that are running.
void recordAccess(const std::shared_ptr<RegistrarState>& registrar, Key key);
// Takes a tracker off every registrar it is installed on.
void unregister(TrackerState& tracker);

}  // namespace notara::detail

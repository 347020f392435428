/*
 * Holds process-wide Pictrel settings in one lazily built static. Limits are copied in and out
 * under a mutex, while the fault bits and the in-process flag are atomics read without locking.
 */
#include "platform/pictrel/PictrelControl.h"

#include <atomic>
#include <mutex>

namespace pictrel {

namespace {

struct ControlState {
    std::mutex mutex;
    Limits limits;
    std::atomic<unsigned> faults{0};
    std::atomic<bool> inThisProcess{false};
};

ControlState& state() {
    static ControlState control;
    return control;
}

// For example, noThumbnail has the value 2 and so maps to bit 1u << 2, that is 4; setFault ors
// this bit in or masks it out without touching the others.
unsigned bit(Fault fault) { return 1u << unsigned(fault); }

}  // namespace

void setLimits(Limits limits) {
    auto& control = state();
    std::lock_guard lock(control.mutex);
    control.limits = limits;
}

Limits limits() {
    auto& control = state();
    std::lock_guard lock(control.mutex);
    return control.limits;
}

void setDecodesInThisProcess(bool inThisProcess) { state().inThisProcess.store(inThisProcess); }

bool decodesInThisProcess() { return state().inThisProcess.load(); }

void setFault(Fault fault, bool isSet) {
    if (isSet)
        state().faults.fetch_or(bit(fault));
    else
        state().faults.fetch_and(~bit(fault));
}

bool isFaultSet(Fault fault) { return (state().faults.load() & bit(fault)) != 0; }

void clearFaults() { state().faults.store(0); }

}  // namespace pictrel
